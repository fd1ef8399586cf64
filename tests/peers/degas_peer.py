#!/usr/bin/python3
"""A networked degas unit on 127.0.0.1, for the degas-unit tests.

Written from the unit's wire description alone; it shares no code or table
with the program. It listens for one TCP connection at a port it chooses
(or --port) and a UDP socket for the program's announcement (--udp-port), prints
"ports <tcp> <udp>", then serves the link (frame layer of link_peer.py):

  channel 0   start-up: identify (4) answered with the board information
              (16): mode 1, application present, the identity text "Kex",
              the firmware text and CRC-16/XMODEM of --firmware (the
              version record at the uint32 at offset 8 less 0x3E00000),
              the serial in the backplane block; 11 answered with 15; boot
              (0) and restart (2) answered with 1 and 3

  channel 26  operation: requests 0 to 16, replies 100 to 107; degas,
              evacuation and backfill runs go through per-port stage lists
              taken from the scenario
  channel 27  manual: request 0 answered with the 192-byte manual status,
              request 1 (a one-record script) carried out on that status;
              a zero calibration (opcode 14) dates the offset item of the
              unit's calibration record with the unit's time (seconds since
              1970) and stores the offset 64424600, a servo calibration
              (15) dates both servo points and stores the settings 982 and
              4095 with the readings 64500000 and 268000000
  channel 28  script: status (message 11), step-by-step runs of received
              scripts (one record a second), recorded log messages (12) on
              cue, recorded data: record sets declared by 0x7FF8/0x7FF9,
              an entry every interval from 0x7FFA until 0x7FFB and one at
              0x7FFC, each value the channel number plus 0.5; the status
              lists every set [first block][last block][entries in it][0],
              request 2 [set][block] is answered with 13 [set][values per
              entry][full][block][entries][0] and entries [ms][values]

Options:
  --address A       the loopback address it listens on, TCP and UDP
                    (127.0.0.1; another address of the loopback network,
                    127.0.0.2, plays a unit at an address of its own)
  --port N          TCP port (0: chosen by the system)
  --udp-port N      UDP port of the announcement (0: chosen by the system)
  --serial TEXT     the unit's serial (4 characters of the board block)
  --firmware FILE   the firmware image the unit runs
  --calibration-mode N  the Mode word of the unit's calibration record
  --time-scale X    run the unit's clock X times faster
  --scenario FILE   JSON: {"stages": {"degas": [...], "evacuate": [...],
                    "backfill": [...], "check": [...]}, "manual": {...},
                    "script_log": [{"record": n, "code": c, "kind": k,
                    "flags": f, "values": [...]}]}; a stage is {"state": s,
                    "values": [4 numbers], "seconds": t, "log": {"code": c,
                    "kind": k, "flags": f, "values": [...]}}: with a "log",
                    a port that enters the stage records a script log
                    message flagged for that port (f with the port's bit)
  --log FILE        JSON lines of every message both ways
  --garble MODES    comma list: "length" (each reply 100, 104 to 107 comes
                    first with a wrong length, 102 and 103 with a payload),
                    "stray" (a reply of another code before each reply of
                    channel 26), "codes" (a message of an unknown code before
                    each reply), "silence" (no replies on 26 and 27 until
                    "speak")

Report lines on standard output: "accepted", "closed", "reset",
"udp <hex>" for every announcement,
"recv <channel> <code> <hex>" for every message received, "sent <channel>
<code> <hex>" for every message sent. Commands on standard input, one a
line (each answered "done <word>"):

  send <channel> <code> <hex>   send a message
  silence | speak               stop or resume the replies on 26 and 27
  answer <channel> on|off       the same for one channel
  garble <modes>                replace the garble modes ("none" for none)
  request start|stop <ports>    raise the manual start or stop request for
                                the ports (comma list); "clear" lowers both
  manual <offset> <i|f> <value> set a word of the manual status
  port <p> <state> [v0 v1 v2 v3]  set a port's operation state
  unitstate <n>                 set the unit state word
  log <code> <kind> <flags> [values...]  record a script log message
  quit
"""
import argparse
import binascii
import json
import os
import select
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "comm"))
import link_peer  # noqa: E402

STARTUP, OPERATION, MANUAL, SCRIPT = 0, 26, 27, 28
VERSION_BASE = 0x3E00000

# Operation requests: payload length (None: no payload) and the reply.
REQUESTS = {
    0: (None, 100), 1: (4, 101), 2: (72, 102), 3: (None, 103),
    4: (8, 104), 5: (8, 104), 6: (8, 104), 7: (None, 105), 8: (None, 106),
    9: (None, 107), 10: (704, None), 11: (48, None), 12: (32, None),
    13: (4, None), 14: (4, None), 15: (4, None), 16: (4, None),
}
REPLY_LENGTH = {100: 8, 101: 72, 104: 4, 105: 4, 106: 4, 107: 152}

DEFAULT_STAGES = {
    "degas": [
        {"state": 5, "values": [25, 0, 0, 0], "seconds": 2},
        {"state": 6, "values": [90, 150, 0, 0], "seconds": 4},
        {"state": 7, "values": [150, 0.01, 0, 0], "seconds": 4},
        {"state": 1, "values": [0, 0, 0, 0], "seconds": 0},
    ],
    "evacuate": [
        {"state": 8, "values": [760, 0, 0, 0], "seconds": 3},
        {"state": 1, "values": [0, 0, 0, 0], "seconds": 0},
    ],
    "backfill": [
        {"state": 9, "values": [0, 760, 0, 0], "seconds": 2},
        {"state": 1, "values": [0, 0, 0, 0], "seconds": 0},
    ],
    "check": [
        {"state": 16, "values": [0, 0, 0, 0], "seconds": 5},
        {"state": 19, "values": [0, 0, 0, 0], "seconds": 5},
        {"state": 1, "values": [0, 0, 0, 0], "seconds": 0},
    ],
}

STATE_IDLE, STATE_FINISHED, STATE_CANCELLED = 0, 1, 2


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


class Clock:
    def __init__(self, scale):
        self.scale = scale
        self.start = time.monotonic()

    def now(self):
        """Unit seconds since the start."""
        return (time.monotonic() - self.start) * self.scale


class Port:
    def __init__(self, index, on_log):
        self.index = index
        self.on_log = on_log
        self.state = STATE_IDLE
        self.values = [0.0, 0.0, 0.0, 0.0]
        self.stages = []
        self.stage_end = None

    def run(self, stages, now):
        self.stages = [dict(s) for s in stages]
        self._next(now)

    def _next(self, now):
        if not self.stages:
            self.stage_end = None
            return
        stage = self.stages.pop(0)
        self.state = int(stage["state"])
        self.values = [float(v) for v in (list(stage.get("values", [])) + [0, 0, 0, 0])[:4]]
        seconds = float(stage.get("seconds", 0))
        self.stage_end = now + seconds if self.stages else None
        if "log" in stage:
            self.on_log(self.index, stage["log"])

    def skip(self, now):
        if self.stages:
            self._next(now)

    def tick(self, now):
        if self.stage_end is not None and now >= self.stage_end:
            self._next(now)


class ManualState:
    """The 192-byte manual status as named fields."""

    def __init__(self):
        self.common = {8: 0, 7: 0, 6: 0}
        self.servo_controlling = 0
        self.start_request = 0
        self.stop_request = 0
        self.transducer = 760.0
        self.gauge = 1e-3
        self.servo_target = 0.0
        self.flags = [0, 0, 0]
        self.port_valve = [0] * 6
        self.heater = [0] * 6
        self.request = [0] * 6
        self.current = [25.0] * 6
        self.target = [0.0] * 6
        self.ramp = [0.0] * 6
        self.overrides = {}

    def pack(self):
        out = bytearray(192)
        struct.pack_into("<6i", out, 0, self.common[8], self.common[7], self.common[6],
                         self.servo_controlling, self.start_request, self.stop_request)
        struct.pack_into("<3f", out, 24, self.transducer, self.gauge, self.servo_target)
        struct.pack_into("<3i", out, 36, *self.flags)
        for p in range(6):
            struct.pack_into("<3i3f", out, 48 + 24 * p, self.port_valve[p], self.heater[p], self.request[p],
                             self.current[p], self.target[p], self.ramp[p])
        for offset, raw in self.overrides.items():
            out[offset:offset + 4] = raw
        return bytes(out)

    def set_valve(self, valve, is_open):
        if 0 <= valve <= 5:
            self.port_valve[valve] = 1 if is_open else 0
        elif valve in self.common:
            self.common[valve] = 1 if is_open else 0

    def heat(self, seconds):
        for p in range(6):
            goal = self.target[p] if self.heater[p] else 25.0
            rate = max(self.ramp[p], 1.0) / 60.0
            step = rate * seconds
            if abs(goal - self.current[p]) <= step:
                self.current[p] = goal
            else:
                self.current[p] += step if goal > self.current[p] else -step


def text_field(text, width):
    raw = text.encode("latin-1")[:width]
    return raw + bytes(width - len(raw))


def firmware_of(path):
    """(version text, CRC-16/XMODEM) of a firmware image; ("", 0) without one."""
    if not path:
        return "", 0
    with open(path, "rb") as f:
        image = f.read()
    version = ""
    if len(image) >= 12:
        at = struct.unpack_from("<I", image, 8)[0] - VERSION_BASE
        if 0 <= at and at + 32 <= len(image):
            version = image[at:at + 31].split(b"\0", 1)[0].decode("latin-1")
    return version, binascii.crc_hqx(image, 0)


def read_lists(payload):
    words = struct.unpack_from("<30i", payload, 0)
    lists = []
    for k in range(3):
        entries = []
        for w in words[10 * k:10 * k + 10]:
            if w == 255:
                break
            entries.append(w)
        lists.append(entries)
    return lists


class Recorder:
    """The recorded data of the running script: per record set a list of
    blocks of at most (1024 - 12) / (4 + 4 * values) entries."""

    BLOCK = 1024

    def __init__(self):
        self.sets = []
        self.running = {}   # set -> [interval s, next time, channels]
        self.start = None

    def on_record(self, opcode, body, now):
        if self.start is None:
            self.start = now
        if opcode == 0x7FF8 and len(body) >= 2:
            count = min(max(struct.unpack_from("<h", body, 0)[0], 0), 128)
            while len(self.sets) < count:
                self.sets.append({"values": 0, "blocks": [[]], "full": [False]})
        elif opcode == 0x7FF9 and len(body) >= 4:
            index, values = struct.unpack_from("<hh", body, 0)
            if 0 <= index < len(self.sets) and not any(self.sets[index]["blocks"]):
                self.sets[index]["values"] = max(values, 0)
        elif opcode == 0x7FFA and len(body) >= 8:
            interval, index, count = struct.unpack_from("<ihh", body, 0)
            channels = self.channels(body, count)
            self.running[index] = [max(interval, 1) / 1000.0, now, channels]
            self.tick(now)
        elif opcode == 0x7FFB:
            self.running = {}
        elif opcode == 0x7FFC and len(body) >= 8:
            index, count = struct.unpack_from("<hh", body, 0)
            self.add(index, self.channels(body, count), now)

    @staticmethod
    def channels(body, count):
        """The 16-bit channel list after a record's 8-byte head."""
        if count < 0 or 8 + 2 * count > len(body):
            return []
        return list(struct.unpack_from("<%dh" % count, body, 8))

    def tick(self, now):
        for index, run in self.running.items():
            while run[1] <= now:
                self.add(index, run[2], run[1])
                run[1] += run[0]

    def add(self, index, channels, when):
        if not 0 <= index < len(self.sets) or not self.sets[index]["values"]:
            return
        s = self.sets[index]
        if s["full"][-1]:
            s["blocks"].append([])
            s["full"].append(False)
        values = [c + 0.5 for c in channels[:s["values"]]] + [0.0] * max(s["values"] - len(channels), 0)
        ms = int(round((when - self.start) * 1000)) & 0xFFFFFFFF
        s["blocks"][-1].append(struct.pack("<I", ms) + b"".join(struct.pack("<f", v) for v in values))
        if len(s["blocks"][-1]) >= (self.BLOCK - 12) // (4 + 4 * s["values"]):
            s["full"][-1] = True

    def close(self):
        self.running = {}
        for s in self.sets:
            s["full"] = [True] * len(s["full"])

    def entries(self):
        out = b""
        for s in self.sets:
            out += struct.pack("<HHHH", 0, len(s["blocks"]) - 1, len(s["blocks"][-1]), 0)
        return out

    def block(self, index, number):
        if not 0 <= index < len(self.sets) or number >= len(self.sets[index]["blocks"]):
            return struct.pack("<HHHHHH", index, 0, 0, number, 0, 0)
        s = self.sets[index]
        entries = s["blocks"][number]
        return (struct.pack("<HHHHHH", index, s["values"], 1 if s["full"][number] else 0, number, len(entries), 0)
                + b"".join(entries))


class Unit:
    def __init__(self, args):
        self.clock = Clock(args.time_scale)
        scenario = {}
        if args.scenario:
            with open(args.scenario) as f:
                scenario = json.load(f)
        self.stages = dict(DEFAULT_STAGES)
        self.stages.update(scenario.get("stages", {}))
        self.manual = ManualState()
        for key, value in scenario.get("manual", {}).items():
            setattr(self.manual, key, value)
        self.script_log_cues = list(scenario.get("script_log", []))
        self.ports = [Port(p, self.port_log) for p in range(6)]
        self.unit_state = 0
        self.garble = set()
        self.set_garble(args.garble or "")
        self.answering = {OPERATION: True, MANUAL: True}
        if "silence" in self.garble:
            self.answering = {OPERATION: False, MANUAL: False}
        self.log = open(args.log, "a") if args.log else None
        self.link = None
        self.last_tick = self.clock.now()
        # Script channel.
        self.script_records = []
        self.script_index = 0
        self.script_state = 0
        self.script_next = None
        self.step = 0
        self.paused = 0
        self.reporting = False
        self.log_records = []
        self.run_start = self.clock.now()
        self.recorder = Recorder()
        self.calibration = bytes(64) + struct.pack("<ii", args.calibration_mode, 0)
        # Start-up channel.
        self.serial = args.serial
        self.firmware, self.crc = firmware_of(args.firmware)

    def set_garble(self, text):
        self.garble = set(w for w in text.split(",") if w and w != "none")

    # ---- sending -----------------------------------------------------------------------------
    def send(self, channel, code, payload=b""):
        # Reported and logged before it goes: a test that has the message
        # may read the log at once.
        if self.link is None:
            return
        say("sent %d %d %s" % (channel, code, payload.hex()))
        self.record("out", channel, code, payload)
        self.link.send_message(channel, code, payload)

    def record(self, direction, channel, code, payload):
        if self.log is not None:
            self.log.write(json.dumps({"t": round(self.clock.now(), 3), "dir": direction, "channel": channel,
                                       "code": code, "payload": payload.hex()}) + "\n")
            self.log.flush()

    def reply(self, channel, code, payload=b""):
        if not self.answering.get(channel, True):
            return
        if "codes" in self.garble:
            self.send(channel, 99, b"\x01\x02")
        if channel == OPERATION and "stray" in self.garble:
            stray = 106 if code != 106 else 105
            self.send(channel, stray, bytes(4))
        if "length" in self.garble:
            if code in REPLY_LENGTH:
                self.send(channel, code, payload + bytes(4))
            elif channel == OPERATION and code in (102, 103) and not payload:
                payload = b"\xaa\xbb\xcc\xdd"
        self.send(channel, code, payload)

    # ---- receiving ---------------------------------------------------------------------------
    def on_message(self, channel, code, payload):
        say("recv %d %d %s" % (channel, code, payload.hex()))
        self.record("in", channel, code, payload)
        if channel == STARTUP:
            self.startup(code, payload)
        elif channel == OPERATION:
            self.operation(code, payload)
        elif channel == MANUAL:
            self.manual_request(code, payload)
        elif channel == SCRIPT:
            self.script_message(code, payload)

    # ---- start-up channel --------------------------------------------------------------------
    def startup(self, code, payload):
        if code == 4:
            record = (struct.pack("<iiI", 1, 1, self.crc) + text_field("Kex", 32) + text_field(self.firmware, 32)
                      + bytes([127, 0, 0, 1]) + bytes(4))
            backplane = bytearray(128)
            backplane[28:32] = text_field(self.serial, 4)
            self.send(STARTUP, 16, record + bytes(backplane) + bytes(15 * 128))
        elif code == 11:
            self.send(STARTUP, 15, b"")
        elif code in (0, 2):
            self.send(STARTUP, 1 if code == 0 else 3, b"")

    def operation(self, code, payload):
        if code not in REQUESTS:
            return
        length, reply = REQUESTS[code]
        if length is not None and len(payload) != length:
            return
        now = self.clock.now()
        if code == 0:
            self.reply(OPERATION, 100, b"KEX\0\1\0\0\0")
        elif code == 1:
            self.reply(OPERATION, 101, self.calibration)
        elif code == 2:
            self.calibration = payload
            self.reply(OPERATION, 102)
        elif code == 3:
            self.reply(OPERATION, 103)
        elif code in (4, 5, 6):
            self.reply(OPERATION, 104, struct.pack("<i", 1))
        elif code == 7:
            self.reply(OPERATION, 105, struct.pack("<f", self.manual.gauge))
        elif code == 8:
            self.reply(OPERATION, 106, struct.pack("<f", self.manual.transducer))
        elif code == 9:
            self.reply(OPERATION, 107, self.operation_status())
        elif code == 10:
            count = struct.unpack_from("<i", payload, 0)[0]
            for k in range(max(0, min(count, 6))):
                port = struct.unpack_from("<i", payload, 8 + 4 * k)[0]
                if 0 <= port < 6:
                    self.ports[port].run(self.stages["degas"], now)
        elif code == 11:
            count = struct.unpack_from("<i", payload, 0)[0]
            for k in range(max(0, min(count, 6))):
                port = struct.unpack_from("<i", payload, 8 + 4 * k)[0]
                if 0 <= port < 6:
                    self.ports[port].run(self.stages["evacuate"], now)
        elif code == 12:
            count = struct.unpack_from("<i", payload, 4)[0]
            for k in range(max(0, min(count, 6))):
                port = struct.unpack_from("<i", payload, 8 + 4 * k)[0]
                if 0 <= port < 6:
                    self.ports[port].run(self.stages["backfill"], now)
        else:
            port = struct.unpack_from("<i", payload, 0)[0]
            if not 0 <= port < 6:
                return
            if code == 13:
                self.ports[port].run(self.stages["check"], now)
            elif code == 14:
                self.ports[port].run([{"state": STATE_CANCELLED, "seconds": 0}], now)
            elif code == 15:
                if self.ports[port].state in (STATE_FINISHED, STATE_CANCELLED):
                    self.ports[port].run([{"state": STATE_IDLE, "seconds": 0}], now)
            elif code == 16:
                self.ports[port].skip(now)

    def operation_status(self):
        out = bytearray(152)
        for p, port in enumerate(self.ports):
            struct.pack_into("<4fi", out, 24 * p, *port.values, port.state)
        struct.pack_into("<i", out, 144, self.unit_state)
        return bytes(out)

    def manual_request(self, code, payload):
        if code == 0:
            self.reply(MANUAL, 100, self.manual.pack())
        elif code == 1 and len(payload) >= 8:
            self.run_manual_script(payload)

    def run_manual_script(self, payload):
        opcode, length = struct.unpack_from("<ii", payload, 0)
        body = payload[8:8 + length]
        m = self.manual
        if opcode == 6 and len(body) >= 120:
            opened, closed, pulsed = read_lists(body)
            for v in opened:
                m.set_valve(v, True)
            for v in closed:
                m.set_valve(v, False)
        elif opcode == 7 and len(body) >= 8:
            target, controlling = struct.unpack_from("<fi", body, 0)
            m.servo_target = target
            m.servo_controlling = 1 if controlling else 0
        elif opcode == 9 and len(body) >= 16:
            target, ramp, on, port = struct.unpack_from("<ffii", body, 0)
            if 0 <= port < 6:
                m.heater[port] = 1 if on else 0
                m.target[port] = target
                m.ramp[port] = ramp
        elif opcode == 14:
            record = bytearray(self.calibration)
            struct.pack_into("<i", record, 0, int(time.time()))
            struct.pack_into("<f", record, 8, 64424600.0)
            self.calibration = bytes(record)
        elif opcode == 15:
            record = bytearray(self.calibration)
            now = int(time.time())
            struct.pack_into("<ii4f", record, 40, now, now, 982.0, 4095.0, 64500000.0, 268000000.0)
            self.calibration = bytes(record)
        elif opcode == 11 and len(body) >= 40:
            words = struct.unpack_from("<10i", body, 0)
            if 6 in words:
                m.start_request = 0
            if 7 in words:
                m.stop_request = 0
            if m.start_request == 0 and m.stop_request == 0:
                m.request = [0] * 6

    # ---- script channel ----------------------------------------------------------------------
    def script_status(self):
        out = bytearray(28)
        struct.pack_into("<ib", out, 0, 0, self.script_state)
        out[5] = self.paused
        struct.pack_into("<H", out, 6, self.step & 0xFFFF)
        struct.pack_into("<H", out, 24, len(self.log_records) & 0xFFFF)
        struct.pack_into("<H", out, 26, len(self.recorder.sets))
        return bytes(out) + self.recorder.entries()

    def send_script_status(self):
        if self.reporting:
            self.send(SCRIPT, 11, self.script_status())

    def script_message(self, code, payload):
        now = self.clock.now()
        if code == 0:
            self.reporting = True
            self.send_script_status()
        elif code == 1 and len(payload) >= 2:
            position = struct.unpack_from("<H", payload, 0)[0]
            self.send(SCRIPT, 12, b"".join(self.log_records[position:]))
        elif code == 2 and len(payload) >= 4:
            self.send(SCRIPT, 13, self.recorder.block(*struct.unpack_from("<HH", payload, 0)))
        elif code == 3:
            self.script_records = []
            at = 0
            while at + 8 <= len(payload):
                opcode, length = struct.unpack_from("<ii", payload, at)
                if length < 0 or at + 8 + length > len(payload):
                    break
                self.script_records.append((opcode, payload[at + 8:at + 8 + length]))
                at += 8 + length
            self.script_index = 0
            self.step = 0
            self.run_start = now
            self.recorder = Recorder()
            self.script_state = 1
            self.script_next = now
            self.send_script_status()
        elif code == 7:
            self.paused = 1
            self.send_script_status()
        elif code == 8:
            self.paused = 0
            self.send_script_status()
        elif code == 9:
            if self.script_state == 1:
                self.script_state = 4
                self.script_next = None
                self.send_script_status()
        elif code == 10:
            self.script_state = 0
            self.script_next = None
            self.send_script_status()

    def add_log(self, code, kind, flags, values):
        """Records a script log message: its number, the milliseconds since
        the last script's start (the unit's start before any), the code, the
        flags (bits 0-5 ports, 12 show, 13 event log), the kind and the
        values."""
        number = len(self.log_records)
        ms = int(max(self.clock.now() - self.run_start, 0) * 1000) & 0xFFFFFFFF
        body = struct.pack("<HHIHHHH", 16 + 4 * len(values), number & 0xFFFF, ms, code, flags, kind, 0)
        body += b"".join(struct.pack("<f", v) for v in values)
        self.log_records.append(body)
        self.send_script_status()

    def port_log(self, port, cue):
        """The log message of a stage that the port entered, flagged for it."""
        self.add_log(int(cue["code"]), int(cue.get("kind", 1)), int(cue.get("flags", 0)) | (1 << port),
                     [float(v) for v in cue.get("values", [])])

    def script_tick(self, now):
        if self.script_state != 1 or self.paused or self.script_next is None or now < self.script_next:
            return
        if self.script_index >= len(self.script_records):
            self.recorder.close()
            self.script_state = 3
            self.script_next = None
            self.send_script_status()
            return
        opcode, body = self.script_records[self.script_index]
        if opcode == 0x7FFD and len(body) >= 2:
            self.step = struct.unpack_from("<h", body, 0)[0]
        elif 0x7FF8 <= opcode <= 0x7FFC:
            self.recorder.on_record(opcode, body, now)
        elif 0 <= opcode <= 15:
            self.run_manual_script(struct.pack("<ii", opcode, len(body)) + body)
        for cue in list(self.script_log_cues):
            if int(cue.get("record", -1)) == self.script_index:
                self.script_log_cues.remove(cue)
                self.add_log(int(cue["code"]), int(cue.get("kind", 1)), int(cue.get("flags", 0)),
                             [float(v) for v in cue.get("values", [])])
        self.script_index += 1
        self.script_next = now + 1.0
        self.send_script_status()

    def tick(self):
        now = self.clock.now()
        for port in self.ports:
            port.tick(now)
        self.manual.heat(now - self.last_tick)
        self.last_tick = now
        if self.script_state == 1 and not self.paused:
            self.recorder.tick(now)
        self.script_tick(now)

    # ---- commands ----------------------------------------------------------------------------
    def command(self, words):
        word = words[0]
        if word == "send":
            self.send(int(words[1]), int(words[2]), bytes.fromhex(words[3]) if len(words) > 3 else b"")
        elif word == "silence":
            self.answering = {OPERATION: False, MANUAL: False}
        elif word == "speak":
            self.answering = {OPERATION: True, MANUAL: True}
        elif word == "answer":
            self.answering[int(words[1])] = words[2] == "on"
        elif word == "garble":
            self.set_garble(words[1] if len(words) > 1 else "")
        elif word == "request":
            if words[1] == "clear":
                self.manual.start_request = self.manual.stop_request = 0
                self.manual.request = [0] * 6
            else:
                for p in words[2].split(","):
                    self.manual.request[int(p)] = 1
                if words[1] == "start":
                    self.manual.start_request = 1
                else:
                    self.manual.stop_request = 1
        elif word == "manual":
            offset = int(words[1])
            raw = struct.pack("<i", int(words[3])) if words[2] == "i" else struct.pack("<f", float(words[3]))
            self.manual.overrides[offset] = raw
        elif word == "port":
            port = self.ports[int(words[1])]
            port.state = int(words[2])
            port.stages = []
            port.stage_end = None
            if len(words) >= 7:
                port.values = [float(v) for v in words[3:7]]
        elif word == "unitstate":
            self.unit_state = int(words[1])
        elif word == "log":
            self.add_log(int(words[1]), int(words[2]), int(words[3]), [float(v) for v in words[4:]])
        say("done " + word)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--address", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--udp-port", type=int, default=0)
    parser.add_argument("--serial", default="0001")
    parser.add_argument("--firmware", default="")
    parser.add_argument("--calibration-mode", type=int, default=0)
    parser.add_argument("--time-scale", type=float, default=1.0)
    parser.add_argument("--scenario")
    parser.add_argument("--log")
    parser.add_argument("--garble")
    args = parser.parse_args()
    unit = Unit(args)

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    if not args.address.startswith("127."):
        sys.exit("degas_peer: %s is not a loopback address" % args.address)
    listener.bind((args.address, args.port))
    listener.listen(1)
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.bind((args.address, args.udp_port))
    say("ports %d %d" % (listener.getsockname()[1], udp.getsockname()[1]))

    conn = None
    stdin = sys.stdin.buffer.raw
    pending = b""
    while True:
        sources = [listener, udp, stdin] + ([conn] if conn is not None else [])
        ready, _, _ = select.select(sources, [], [], 0.02)
        if listener in ready:
            new, _ = listener.accept()
            new.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            if conn is not None:
                conn.close()
            conn = new
            unit.link = link_peer.LinkEnd(conn, unit.on_message, on_reset=lambda: say("reset"))
            say("accepted")
        if udp in ready:
            data, _ = udp.recvfrom(4096)
            say("udp " + data.hex())
        if conn is not None and conn in ready:
            try:
                data = conn.recv(65536)
            except OSError:
                data = b""
            if not data:
                conn.close()
                conn = None
                unit.link = None
                say("closed")
            else:
                unit.link.feed(data)
        if stdin in ready:
            chunk = stdin.read(4096)
            if not chunk:
                return
            pending += chunk
            while b"\n" in pending:
                line, pending = pending.split(b"\n", 1)
                words = line.decode().split()
                if not words:
                    continue
                if words[0] == "quit":
                    return
                unit.command(words)
        unit.tick()


if __name__ == "__main__":
    main()
