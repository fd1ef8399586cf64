#!/usr/bin/python3
"""An analyzer on the far end of an instrument link, for the channel tests.

Written from the protocol descriptions alone and sharing nothing with the
program: it takes the TCP connection on 127.0.0.1 (and the UDP announcement
before it), runs its own end of the data link (frame numbers, reset
request and reply, polls, expansion of compressed frames) and of the message
transport (pieces of at most 1024 bytes, the 5-byte prefix of long
messages), and behaves as an analyzer on three channels:

  0  start-up: identification (message 5, 14 or 16 as set), the answer to
     11 (15, or the counter report 12), boot (0 -> 1), the firmware
     download (6, then 7/8 pieces, then 9 with the result; the image is
     installed: its version record and CRC-16/XMODEM become the unit's),
     restart (2 -> 3);
  1  device: replies 100 to 110 to requests 0, 8, 14 to 22 and 27, in the
     layouts the program checks (port fields from the request);
  2  script: status (11) on 0 and whenever the run changes, a compiled
     script (3) decoded record by record and run (step marks, operator
     waits answered by 4 or 9, pause 7 and resume 8, stored recordings
     kept as records), recorded records (12) from a position on 1, a data
     reply (13) on 2.

With --scenario run the device and script channels are those of an
analyzer that runs analyses instead:

  1  device: a 516-byte status block answered to every poll (0), each poll
     moving the started ports' runs on by one step (free space, saturation
     pressure, operator wait, the points of the port's parameter block 16,
     finishing); the data of the runs on requests 17 to 22 as replies 103
     to 108; hold, suspend, resume and stop by port mask (23 to 26); the
     calibration block (14, 15) and the pressure reading (27);
  2  script: a compiled script walked one record a second, half a second
     after it came; the records that act on the instrument (servo,
     elevator, valves, analysis start 14 and the wait for its end 15, which
     holds the script while a port runs) go to the device; record sets of
     recorded data (request 2); log records of message 5 for the event log
     and the started ports' sample logs at the start, after the start and at
     the end of an analysis, numbered on from --log-start across the 16-bit
     wrap and sent as message 12 from a position (request 1); finish (10)
     returns to no script.

Options: --port (0: a free one), --udp-port or --announce-port (where the
12-byte announcement is received and checked; nothing is broadcast);
--log FILE appends a JSON line for every whole message both ways:

  {"t": <seconds on the unit's clock>, "dir": "in"|"out", "channel": <ch>,
   "code": <id>, "payload": "<hex>"}

--time-scale X runs the analyzer's clock X times faster (its resend
time-out and the release of held frames are X times shorter; the times in
the log are the unit's, as the program's scaled timers see them);
--acked runs the data link
acknowledged (CRC checked, frames acknowledged, go-back-N resends after
--resend seconds), and then --drop, --duplicate, --corrupt and --delay (with
--delay-frames) give the rates of the line's faults in both directions,
drawn from --seed; --drop-connection-after N closes the connection once N
data frames have arrived.

Report lines on standard output (and in the --log file):

  ports <tcp> <udp>       listening
  accepted / closed       the connection
  udp <hex>               an announcement of 12 bytes
  badudp <length> <hex>   an announcement of another length
  linkreset               a reset request came and was answered
  resetreply              the answer to our reset request came
  ignored <control word>  a frame that came while silent (hex, low byte first)
  recv <ch> <id> <hex>    a whole message arrived
  sent <ch> <id> <hex>    a whole message was sent
  download <kind> <size>  a download began
  installed <crc> <version>   a download ended well
  kept <crc> <version>    a download ended well but was not installed
  script <length> <records>   a script arrived; records as op[.value]
  badscript <why>         a script that breaks the record rules
  done <command>          a command from standard input was carried out
  fault <kind> in|out     the line lost, damaged or held back a frame
  badcrc                  a frame failed its CRC (--acked)
  resend <n>              n unacknowledged frames were sent again
  cut                     --drop-connection-after closed the connection
  packed <passes> <in> <out>  a data frame went compressed (set compress on)
  logrecord <number>      a log record was made (--scenario run)
  scriptend <state>       a script ended, 3 normally, 4 aborted (--scenario run)
  finished                the program finished the script run (--scenario run)

Commands on standard input, one per line:

  send <ch> <id> <hex>    send a message ("-" for no bytes)
  piece <ch> <hex>        send one data frame with this payload (upper
                          header included), numbered as the next
  ahead <ch> <hex>        send a data frame numbered one past the next
  raw <hex>               send bytes on the connection as they stand
  reset                   send a reset request
  set <key> <value>       form 5|14|16, mode, app, flags, size, firmware,
                          identity, serial, crc (of the unit's firmware),
                          image <path> (crc and version of this firmware file),
                          result (of downloads), piece (length asked for),
                          install 1|0 (0: a download changes nothing),
                          ready 15|12, counters <hex>, device on|off,
                          entries <n>, word <status word>, reading <float>,
                          steps on|off (off: polls leave the runs where
                          they stand, --scenario run),
                          compress on|off (data frames go compressed),
                          silent on|off (every frame that arrives is ignored)
  portmessage <port> <n> <v1> .. <v4>   the port's message in the status
                          block (--scenario run)
  logmessage <kind> <n> <flags> <values>   a log record of message n, of
                          this kind and these flags, announced at once
                          (--scenario run)
  close                   close the connection
  quit
"""
import argparse
import binascii
import json
import math
import os
import random
import select
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "comm"))
from link_peer import RESET_REQUEST, RESET_REPLY  # noqa: E402  (frames with their length word)

SEQ_COUNT = 31
CONTROL_SEQ = 31
ACK_RESET_REQUEST = 0
ACK_RESET_REPLY = 31
ACK_POLL = 30
PIECE = 1024
VERSION_BASE = 0x3E00000

# Payload lengths of the analyzer's script operations 0 to 15.
ANALYZER_PAYLOAD = [8, 16, 16, 16, 24, 8, 16, 8, 16, 24, 24, 16, 16, 32, 8, 8]


class Log:
    """Report lines on standard output; with a path, also a JSON line per
    whole message, timed on the unit's (scaled) clock."""

    def __init__(self, path, time_scale=1.0):
        self.file = open(path, "a") if path else None
        self.time_scale = time_scale
        self.start = time.monotonic()

    def say(self, text):
        sys.stdout.write(text + "\n")
        sys.stdout.flush()

    def message(self, direction, channel, code, payload):
        if self.file:
            t = (time.monotonic() - self.start) * self.time_scale
            self.file.write(json.dumps({"t": round(t, 3), "dir": direction, "channel": channel, "code": code,
                                        "payload": payload.hex()}) + "\n")
            self.file.flush()


def compress(data):
    """One encoding pass of the link's byte predictor."""
    table = bytearray(256)
    hash_ = 0
    out = bytearray()
    at = 0
    while at < len(data):
        flag_at = len(out)
        out.append(0)
        flags = 0
        for bit in range(8):
            if at >= len(data):
                break
            c = data[at]
            at += 1
            if table[hash_] == c:
                flags |= 1 << bit
            else:
                table[hash_] = c
                out.append(c)
            hash_ = ((hash_ * 4) ^ c) & 0xFF
        out[flag_at] = flags
    return bytes(out)


def pack(payload):
    """A compressed payload: passes while each one shrinks, at most 15, then
    the pass count and the last result."""
    passes = 0
    while passes < 15:
        shorter = compress(payload)
        if len(shorter) >= len(payload):
            break
        payload = shorter
        passes += 1
    return passes, bytes([passes]) + payload


def expand(data):
    """One decoding pass of the link's byte predictor."""
    table = bytearray(256)
    hash_ = 0
    out = bytearray()
    at = 0
    while at < len(data):
        flags = data[at]
        at += 1
        for bit in range(8):
            if flags & (1 << bit):
                c = table[hash_]
            else:
                if at >= len(data):
                    return bytes(out)
                c = data[at]
                at += 1
                table[hash_] = c
            out.append(c)
            hash_ = ((hash_ * 4) ^ c) & 0xFF
    return bytes(out)


class Link:
    """The analyzer's end of the data link.

    Over a reliable medium (the default) frames carry a CRC that nobody
    checks and every frame sent counts as delivered. Acknowledged (--acked),
    it runs the link as over a line that loses frames: the CRC is checked,
    frames are numbered and acknowledged, at most 30 are outstanding, and
    after a time-out every unacknowledged frame is sent again in order
    (go-back-N). The line's faults (--drop, --duplicate, --corrupt, --delay)
    are applied to the frames in both directions, from a seeded generator.
    """

    WINDOW = 30

    def __init__(self, log, acked=False, faults=None, resend=0.25, time_scale=1.0):
        self.log = log
        self.time_scale = time_scale
        self.conn = None
        self.acked = acked
        self.faults = faults or {}
        self.random = random.Random(self.faults.get("seed", 1))
        self.resend_after = resend / time_scale
        self.held = []              # [frames to go before release, bytes, time held]
        self.compress = False       # data frames go compressed (bit 15)
        self.silent = False         # every frame that arrives is ignored
        self.reset()

    def reset(self):
        self.next_seq = 0
        self.expected = 0
        self.ack_expected = 0
        self.unacked = {}           # seq -> frame content
        self.waiting = []           # (channel, payload) beyond the window
        self.last_progress = time.monotonic()

    # ---- the line ---------------------------------------------------------------------------

    def chance(self, name):
        rate = self.faults.get(name, 0.0)
        return rate > 0 and self.random.random() < rate

    def put(self, content):
        if self.conn is None:
            return
        try:
            self.conn.sendall(struct.pack("<H", len(content) + 2) + content)
        except OSError:
            pass

    def write(self, content, faulty=True):
        if not faulty or not self.faults:
            self.release_held(all_=True)
            self.put(content)
            return
        if self.chance("drop"):
            self.log.say("fault drop out")
            return
        copies = 2 if self.chance("duplicate") else 1
        for _ in range(copies):
            frame = bytearray(content)
            if self.chance("corrupt") and len(frame) > 0:
                at = self.random.randrange(len(frame))
                frame[at] ^= 1 << self.random.randrange(8)
                self.log.say("fault corrupt out")
            delay = self.faults.get("delay", 0)
            if delay > 0 and self.chance("delay_rate"):
                self.held.append([self.random.randint(1, delay), bytes(frame), time.monotonic()])
                self.log.say("fault delay out")
                continue
            self.put(bytes(frame))
            self.release_held()

    def release_held(self, all_=False, older_than=None):
        keep = []
        now = time.monotonic()
        for entry in self.held:
            entry[0] -= 1
            if all_ or entry[0] <= 0 or (older_than is not None and now - entry[2] > older_than):
                self.put(entry[1])
            else:
                keep.append(entry)
        self.held = keep

    def crc_head(self, word, payload=b""):
        head = struct.pack("<H", word)
        return struct.pack("<H", binascii.crc_hqx(head + payload, 0)) + head + payload

    # ---- frames out -------------------------------------------------------------------------

    def last_good(self):
        return (self.expected + SEQ_COUNT - 1) % SEQ_COUNT

    def control(self, ack):
        self.write(self.crc_head(ack | (CONTROL_SEQ << 5)))

    def reset_request(self):
        self.write(self.crc_head(ACK_RESET_REQUEST | (CONTROL_SEQ << 5)), faulty=False)

    def reset_reply(self):
        self.write(self.crc_head(ACK_RESET_REPLY | (CONTROL_SEQ << 5)), faulty=False)

    def ack_only(self):
        self.write(self.crc_head(self.last_good() | (self.next_seq << 5)))

    def data(self, channel, payload):
        if self.acked and (len(self.unacked) >= self.WINDOW or self.waiting):
            self.waiting.append((channel, payload))
            return
        self.send_data(channel, payload)

    def send_data(self, channel, payload):
        seq = self.next_seq
        content = self.data_frame(seq, channel, payload)
        if self.acked:
            if not self.unacked:
                self.last_progress = time.monotonic()
            self.unacked[seq] = (channel, payload)
        self.next_seq = (self.next_seq + 1) % SEQ_COUNT
        self.write(content, faulty=self.acked)

    def data_frame(self, seq, channel, payload):
        word = self.last_good() | (seq << 5) | (channel << 10)
        if self.compress:
            passes, packed = pack(payload)
            self.log.say("packed %d %d %d" % (passes, len(payload), len(packed)))
            return self.crc_head(word | 0x8000, packed)
        return self.crc_head(word, payload)

    def resend_all(self):
        """Go-back-N: every outstanding frame again, oldest first, with the
        acknowledgement as it stands now."""
        seq = self.ack_expected
        while seq != self.next_seq:
            channel, payload = self.unacked[seq]
            self.write(self.data_frame(seq, channel, payload))
            seq = (seq + 1) % SEQ_COUNT

    def tick(self):
        """Called from the main loop: resends after a time-out and lets
        held frames go when the line has been quiet."""
        self.release_held(older_than=0.03 / self.time_scale)
        if self.acked and self.unacked and time.monotonic() - self.last_progress > self.resend_after:
            self.log.say("resend %d" % len(self.unacked))
            self.last_progress = time.monotonic()
            self.resend_all()

    # ---- frames in --------------------------------------------------------------------------

    def take_ack(self, ack):
        advanced = False
        while self.unacked and (ack - self.ack_expected) % SEQ_COUNT < (self.next_seq - self.ack_expected) % SEQ_COUNT:
            del self.unacked[self.ack_expected]
            self.ack_expected = (self.ack_expected + 1) % SEQ_COUNT
            advanced = True
        if advanced:
            self.last_progress = time.monotonic()
            while self.waiting and len(self.unacked) < self.WINDOW:
                self.send_data(*self.waiting.pop(0))

    def frame(self, content, deliver):
        """Takes one frame (without its length word)."""
        if self.silent:
            self.log.say("ignored %s" % content[2:4].hex())
            return
        if self.faults and self.chance("drop"):
            self.log.say("fault drop in")
            return
        if len(content) < 4:
            return
        if self.acked and binascii.crc_hqx(content[2:], 0) != (content[0] | (content[1] << 8)):
            self.log.say("badcrc")
            return
        word = content[2] | (content[3] << 8)
        ack, seq, channel = word & 31, (word >> 5) & 31, (word >> 10) & 31
        payload = content[4:]
        if seq == CONTROL_SEQ:
            if ack == ACK_RESET_REQUEST:
                self.reset()
                self.held = []
                self.reset_reply()
                self.log.say("linkreset")
                deliver(None, None)
            elif ack == ACK_RESET_REPLY:
                self.reset()
                self.log.say("resetreply")
            return
        if word & 0x8000:
            if not payload or payload[0] > 15:
                return
            passes, payload = payload[0], payload[1:]
            for _ in range(passes):
                payload = expand(payload)
        if self.acked:
            self.take_ack(ack)
        if not payload:
            return
        if seq != self.expected:
            if self.acked:
                self.ack_only()
            return
        self.expected = (self.expected + 1) % SEQ_COUNT
        deliver(channel, payload)
        if self.acked:
            self.ack_only()


class Transport:
    """Whole messages over one channel of the link."""

    def __init__(self, link, channel, log, on_message):
        self.link = link
        self.channel = channel
        self.log = log
        self.on_message = on_message
        self.drop()

    def drop(self):
        self.id = None
        self.size = 0
        self.bytes = bytearray()

    def send(self, id_, data=b""):
        data = bytes(data)
        self.log.say("sent %d %d %s" % (self.channel, id_, data.hex() or "-"))
        self.log.message("out", self.channel, id_, data)
        if len(data) <= PIECE:
            self.link.data(self.channel, bytes([id_]) + data)
            return
        self.link.data(self.channel, bytes([id_]) + struct.pack("<I", len(data)) + data[:PIECE])
        for at in range(PIECE, len(data), PIECE):
            self.link.data(self.channel, data[at:at + PIECE])

    def piece(self, payload):
        if self.id is None:
            self.id = payload[0]
            rest = payload[1:]
            if len(rest) > PIECE:
                self.size = struct.unpack_from("<I", rest)[0]
                rest = rest[4:]
            else:
                self.size = len(rest)
            self.bytes = bytearray()
            payload = rest
        self.bytes += payload
        if len(self.bytes) >= self.size:
            id_, data = self.id, bytes(self.bytes[:self.size])
            self.drop()
            self.log.say("recv %d %d %s" % (self.channel, id_, data.hex() or "-"))
            self.log.message("in", self.channel, id_, data)
            self.on_message(id_, data)


def text_field(text, width):
    raw = text.encode("latin-1")[:width]
    return raw + bytes(width - len(raw))


def firmware_version(image):
    """The version text of a firmware image, or None when it has none."""
    if len(image) < 12:
        return None
    at = struct.unpack_from("<I", image, 8)[0] - VERSION_BASE
    if at < 0 or at + 32 > len(image):
        return None
    record = image[at:at + 31]
    return record.split(b"\0", 1)[0].decode("latin-1")


class Startup:
    def __init__(self, transport, log):
        self.t = transport
        self.log = log
        self.form = 5
        self.mode = 1
        self.app = 1
        self.flags = 0
        self.size = 0
        self.firmware = "V1.00"
        self.identity = "Halden analyzer"
        self.serial = "0001"
        self.crc = 0
        self.result = 0
        self.piece = 1000
        self.install = 1            # 0: a good download leaves the old firmware in place
        self.ready = 15
        self.counters = bytes(19)
        self.image = None
        self.expected_size = 0

    def identity_record(self):
        return (struct.pack("<iiI", self.mode, self.app, self.crc)
                + text_field(self.identity, 32) + text_field(self.firmware, 32)
                + bytes([127, 0, 0, 1]) + bytes(4))

    def identify(self):
        if self.form == 14:
            self.t.send(14, self.identity_record())
        elif self.form == 16:
            backplane = bytearray(128)
            backplane[28:32] = text_field(self.serial, 4)
            self.t.send(16, self.identity_record() + bytes(backplane) + bytes(15 * 128))
        else:
            block = (bytes([self.mode, self.app, 0]) + struct.pack("<HI", self.flags, self.size)
                     + bytes(8) + text_field(self.identity, 32) + text_field(self.firmware, 32)
                     + bytes([127, 0, 0, 1]) + bytes(4) + bytes(128) + bytes(15 * 128))
            self.t.send(5, block)

    def ask_piece(self):
        have = len(self.image)
        if have >= self.expected_size:
            self.finish()
            return
        length = min(self.piece, self.expected_size - have)
        self.t.send(7, struct.pack("<II", have, length))

    def finish(self):
        image = bytes(self.image)
        self.image = None
        result = self.result
        version = firmware_version(image)
        if result == 0 and version is None:
            result = 3
        if result == 0 and not self.install:
            self.log.say("kept %04x %s" % (self.crc, self.firmware))
        elif result == 0:
            self.firmware = version
            self.crc = binascii.crc_hqx(image, 0)
            self.app = 1
            self.log.say("installed %04x %s" % (self.crc, version))
        self.t.send(9, bytes([result]))

    def message(self, id_, data):
        if id_ == 4:
            self.identify()
        elif id_ == 11:
            if self.ready == 12:
                self.t.send(12, self.counters)
            else:
                self.t.send(15, b"")
        elif id_ == 0 or id_ == 2:
            # Boot for a download, or restart after one: the program resets
            # the link when it hears 1 or 3.
            self.t.send(1 if id_ == 0 else 3, b"")
        elif id_ == 6 and len(data) >= 5:
            self.expected_size = struct.unpack_from("<I", data, 1)[0]
            self.image = bytearray()
            self.log.say("download %d %d" % (data[0], self.expected_size))
            self.ask_piece()
        elif id_ == 8 and self.image is not None:
            self.image += data
            self.ask_piece()


class Device:
    def __init__(self, transport):
        self.t = transport
        self.on = True
        self.polls = 0
        self.reading = 12.5

    @staticmethod
    def pattern(size, seed):
        return bytes((i * 7 + seed) & 0xFF for i in range(size))

    def reply(self, id_, size, port_bytes, seed, count=None):
        body = bytearray(self.pattern(size, seed))
        body[:len(port_bytes)] = port_bytes
        if count is not None:
            body[2:4] = struct.pack("<H", count)
        self.t.send(id_, bytes(body))

    def message(self, id_, data):
        if not self.on:
            return
        port = data[0] if data else 0
        if id_ == 0:
            self.polls += 1
            self.reply(100, 516, b"", self.polls)
        elif id_ in (14, 15):
            self.t.send(101, b"")
        elif id_ == 16 and len(data) >= 2:
            self.t.send(102, bytes([struct.unpack_from("<H", data)[0] & 0xFF]))
        elif id_ == 17:
            self.reply(103, 16, struct.pack("<i", port), 17)
        elif id_ == 18:
            self.reply(104, 12, struct.pack("<h", port), 18)
        elif id_ == 19:
            self.reply(105, 8004, struct.pack("<h", port), 19, count=3)
        elif id_ == 20 and len(data) >= 3:
            self.reply(106, 12, struct.pack("<h", data[2]), 20)
        elif id_ == 21:
            self.reply(107, 16008, struct.pack("<H", port), 21, count=1000)
        elif id_ == 22 and len(data) >= 3:
            self.reply(108, 20, struct.pack("<h", data[2]), 22)
        elif id_ == 27:
            self.t.send(109, struct.pack("<f", self.reading))
        elif id_ == 8:
            self.t.send(110, b"\x01")


def decode_script(data):
    """The records of a compiled script as (opcode, a, payload), or a fault."""
    records = []
    at = 0
    while at < len(data):
        if at + 8 > len(data):
            return None, "record head at %d runs past the end" % at
        opcode, length = struct.unpack_from("<ii", data, at)
        if length < 0 or length % 8 or at + 8 + length > len(data):
            return None, "payload of %d bytes at %d" % (length, at)
        payload = data[at + 8:at + 8 + length]
        if 0 <= opcode < len(ANALYZER_PAYLOAD):
            if length != ANALYZER_PAYLOAD[opcode]:
                return None, "opcode %d with %d bytes" % (opcode, length)
        elif not 0x7FF0 <= opcode <= 0x7FFD:
            return None, "opcode %d" % opcode
        records.append((opcode, payload))
        at += 8 + length
    return records, None


def record_text(opcode, payload):
    if opcode >= 0x7FF0:
        a = struct.unpack_from("<h", payload)[0] if len(payload) >= 2 else None
        if opcode == 0x7FFA:
            a = struct.unpack_from("<i", payload)[0]
        return "%x" % opcode if a is None else "%x.%d" % (opcode, a)
    if opcode == 6:
        close, open_ = struct.unpack_from("<II", payload)
        return "6.%x/%x" % (close, open_)
    if opcode == 4:
        return "4.%d/%d/%g" % (payload[0], payload[8], struct.unpack_from("<f", payload, 16)[0])
    if opcode in (0,):
        return "0.%d" % struct.unpack_from("<i", payload)[0]
    if opcode in (1,):
        return "1.%d" % struct.unpack_from("<h", payload, 8)[0]
    if opcode in (5, 7, 14, 15):
        return "%d.%d" % (opcode, struct.unpack_from("<h" if opcode >= 14 else "<B", payload)[0])
    return "%d" % opcode


class Scripts:
    def __init__(self, transport, log):
        self.t = transport
        self.log = log
        self.word = 0
        self.state = 0
        self.paused = 0
        self.step = 0
        self.wait_tag = 0
        self.waiting = 0
        self.wait_value = 0
        self.value_tag = 0
        self.entries = 0
        self.records = []     # recorded records, numbered from 0
        self.sets = 0
        self.program = []
        self.at = 0

    def status(self):
        block = struct.pack("<ibBHHHBBHHBBHHHH", self.word, self.state, self.paused, self.step, 0,
                            self.wait_tag, self.waiting, 0, self.wait_value,
                            self.value_tag, 0, 0, 0,
                            self.sets, len(self.records), self.entries)
        for i in range(self.entries):
            block += struct.pack("<HHHH", i & 0xFFFF, (i + 1000) & 0xFFFF, (i + 2000) & 0xFFFF, 0)
        self.t.send(11, block)

    def run(self):
        """Steps the script until it waits, pauses or ends."""
        while self.state == 1 and not self.paused and not self.waiting:
            if self.at >= len(self.program):
                self.state = 3
                break
            opcode, payload = self.program[self.at]
            self.at += 1
            if opcode == 0x7FFD:
                self.step = struct.unpack_from("<H", payload)[0]
                self.status()
            elif opcode == 1:
                self.wait_tag = (self.wait_tag + 1) & 0xFFFF
                self.waiting = 1
                self.wait_value = struct.unpack_from("<h", payload, 8)[0] & 0xFFFF
            elif opcode == 0x7FF8:
                self.sets = struct.unpack_from("<H", payload)[0]
            elif opcode == 0x7FFC:
                set_, n = struct.unpack_from("<HH", payload)
                ids = struct.unpack_from("<%dh" % n, payload, 8)
                number = len(self.records)
                body = struct.pack("<HH", set_, n) + b"".join(struct.pack("<f", c * 1.5) for c in ids)
                self.records.append(struct.pack("<HH", 4 + len(body), number & 0xFFFF) + body)
        self.status()

    def message(self, id_, data):
        if id_ == 0:
            self.status()
        elif id_ == 3:
            program, fault = decode_script(data)
            if fault:
                self.log.say("badscript " + fault)
                self.state = 4
                self.status()
                return
            self.log.say("script %d %s" % (len(data), " ".join(record_text(o, p) for o, p in program) or "-"))
            self.program, self.at = program, 0
            self.state, self.paused, self.waiting, self.step = 1, 0, 0, 0
            self.run()
        elif id_ == 4 and self.waiting:
            self.waiting = 0
            self.run()
        elif id_ == 7 and self.state == 1:
            self.paused = 1
            self.status()
        elif id_ == 8 and self.paused:
            self.paused = 0
            self.run()
        elif id_ == 9:
            if self.state == 1:
                self.state = 4
            self.waiting = 0
            self.status()
        elif id_ == 10:
            self.state = 0
            self.status()
        elif id_ == 1 and len(data) >= 2:
            position = struct.unpack_from("<H", data)[0]
            self.t.send(12, b"".join(self.records[position:]))
        elif id_ == 2 and len(data) >= 4:
            a, b = struct.unpack_from("<HH", data)
            entries = [(250 * k, [a + k * 0.25, b - k * 0.5]) for k in range(3)]
            block = struct.pack("<HHHHHH", a, 2, 0, b, len(entries), 0)
            for ms, values in entries:
                block += struct.pack("<I", ms) + b"".join(struct.pack("<f", v) for v in values)
            self.t.send(13, block)


# ---- the simulated analyzer (--scenario run) ------------------------------------------------
#
# An analyzer that runs analyses: the device keeps a 516-byte status block
# and runs each started port phase by phase, one step per status poll; the
# script runner walks compiled scripts one record a second and hands the
# records that act on the instrument to the device.

STATUS_SIZE = 516
PORT_RECORD = 324          # three 52-byte per-port records
FREE_SPACE_READY = 480     # per port: uint16 first value ready, uint16 second value ready
SAT_READY = 492            # per port: byte ready, byte not used, uint16 count
POINTS_READY = 504         # per port: uint16 points taken, uint16 of them adsorption points
MAX_POINTS = 1000


def calibration_block():
    block = bytearray(244)
    for at in (0, 4, 8, 12, 16):
        struct.pack_into("<i", block, at, 268435456)
    struct.pack_into("<i", block, 20, 1422000)
    for at in (24, 28, 32, 36, 40):
        struct.pack_into("<f", block, at, 5.1e-6)
    struct.pack_into("<f", block, 44, 2.536e-8)
    struct.pack_into("<i", block, 48, 10800000)
    for at, value in ((52, 2.39851e-5), (56, -74410.0), (60, 3530.0), (64, 50.0), (68, 760.0), (72, 19.0),
                      (76, 7.0)):
        struct.pack_into("<f", block, at, value)
    struct.pack_into("<i", block, 228, 1)
    return block


class SimPort:
    """One sample port's run and the data it has for the program."""

    def __init__(self, index):
        self.index = index
        self.reset()

    def reset(self):
        self.phase = 0
        self.phase_ticks = 0
        self.ticks = 0
        self.hold = False
        self.waited = False
        self.block = bytes(8376)
        self.first = None        # (value, tick) of the free space
        self.second = None
        self.sat = 740.0
        self.sat_count = 0
        self.sat_tick = 0
        self.sat_list = []       # (value, tick)
        self.points = []         # (pressure, quantity, tick, block value)
        self.ads_points = 0
        self.last = None         # (index, pressure, quantity, tick, block value)

    def byte(self, at):
        return self.block[at]

    def count(self):
        return min(struct.unpack_from("<H", self.block, 236)[0], MAX_POINTS)

    def ads_count(self):
        return struct.unpack_from("<H", self.block, 238)[0]


class SimDevice:
    """Channel 1: the analyzer's device with its status block and its runs."""

    def __init__(self, transport, log):
        self.t = transport
        self.log = log
        self.status = bytearray(STATUS_SIZE)
        struct.pack_into("<8f", self.status, 4, 25, 1000, 20, 30, 40, 12.34, 9.2, 25)
        struct.pack_into("<6f", self.status, 40, 1000, 20, 30, 40, 12.34, 9.2)
        struct.pack_into("<f", self.status, 64, 760)
        self.status[76:320] = calibration_block()
        self.ports = [SimPort(i) for i in range(3)]
        self.stepping = True     # each poll moves the started ports' runs on
        for port in self.ports:
            self.reset_port(port)

    # ---- the status block ---------------------------------------------------------------------

    def record(self, port):
        return PORT_RECORD + 52 * port.index

    def reset_port(self, port):
        port.reset()
        at = self.record(port)
        self.status[at:at + 52] = bytes(52)
        for base in (FREE_SPACE_READY, SAT_READY, POINTS_READY):
            self.status[base + 4 * port.index:base + 4 * port.index + 4] = bytes(4)

    def set_progress(self, port, percent):
        struct.pack_into("<i", self.status, self.record(port) + 48, percent)

    def progress(self, port):
        return struct.unpack_from("<i", self.status, self.record(port) + 48)[0]

    def set_display(self, port, phase):
        self.status[self.record(port) + 47] = phase

    def active(self, port):
        return self.status[self.record(port) + 2] != 0

    # ---- the step simulator's entry points -----------------------------------------------------

    def set_servo(self, open_, mode, target):
        struct.pack_into("<fhH", self.status, 64, target, mode, open_)

    def set_valves(self, set_mask, clear_mask):
        valves = struct.unpack_from("<I", self.status, 0)[0]
        struct.pack_into("<I", self.status, 0, (valves | set_mask) & ~clear_mask & 0xFFFFFFFF)

    def move_elevator(self, command):
        raised, lowered, raising, lowering = self.status[72:76]
        if command == 0 and (raising or raised):
            self.status[72:76] = bytes([0, 0, 0, 1])
        elif command == 1 and (lowering or lowered):
            self.status[72:76] = bytes([0, 0, 1, 0])
        elif command == 2:
            self.status[72:76] = bytes([1 if raising else 0, 1 if lowering else 0, 0, 0])

    def start_analysis(self, mask):
        for port in self.ports:
            if mask & (1 << port.index):
                at = self.record(port)
                self.status[at] = 1
                struct.pack_into("<H", self.status, at + 6, 33)
                struct.pack_into("<H", self.status, at + 26, port.count())
                self.status[at + 2] = 1

    def set_message(self, number, message, values):
        """The port's message in the status block: its number and four values."""
        port = self.port(number)
        if port is not None:
            at = self.record(port)
            struct.pack_into("<H4f", self.status, at + 6, message, *(list(values[:4]) + [0.0] * (4 - len(values[:4]))))

    def stop_port(self, port):
        at = self.record(port)
        self.status[at] = 0
        self.status[at + 2] = 0
        struct.pack_into("<H", self.status, at + 6, 0)
        self.status[at + 46] = 0

    # ---- the runs ------------------------------------------------------------------------------

    def advance(self, port):
        port.phase = (port.phase + 1) % 7
        port.phase_ticks = 0

    def sat_measurement(self, port):
        port.sat += 1
        port.sat_count += 1
        port.sat_tick = port.ticks
        at = SAT_READY + 4 * port.index
        self.status[at] = 1
        struct.pack_into("<H", self.status, at + 2, port.sat_count & 0xFFFF)

    def take_point(self, port):
        k = len(port.points)
        target = struct.unpack_from("<f", port.block, 240 + 4 * k)[0]
        value = struct.unpack_from("<i", port.block, 4240 + 4 * k)[0]
        s = 741 + port.index + 0.1 * k
        p = target * 760 + port.index
        q = p / 10
        # The status record's quantity is per gram of the block's sample
        # mass (offset 4), as the status views label it.
        mass = struct.unpack_from("<f", port.block, 4)[0]
        third = (q - p / 40) / mass if mass > 0 and math.isfinite(mass) else 0.0
        port.last = (k, p, q, port.ticks, value)
        port.points.append((p, q, port.ticks, value))
        adsorption = k < port.ads_count()
        if adsorption:
            port.ads_points += 1
        port.sat_list.append((s, port.ticks))
        at = self.record(port)
        self.status[at + 3:at + 6] = b"\1\1\1"
        struct.pack_into("<H", self.status, at + 24, len(port.points))
        struct.pack_into("<ffff", self.status, at + 28, p, p / s, third, s)
        ready = POINTS_READY + 4 * port.index
        taken, below = struct.unpack_from("<HH", self.status, ready)
        struct.pack_into("<HH", self.status, ready, taken + 1, below + (1 if adsorption else 0))
        self.set_progress(port, (k + 1) * 100 // max(port.count(), 1))

    def tick(self):
        for port in self.ports:
            if self.active(port):
                self.tick_port(port)

    def tick_port(self, port):
        port.ticks += 1
        port.phase_ticks += 1
        struct.pack_into("<H", self.status, self.record(port) + 44, port.ticks & 0xFFFF)
        phase = port.phase
        if phase == 0:
            self.advance(port)
        elif phase in (1, 2):
            if port.byte(33) == 0:
                self.advance(port)
            elif port.phase_ticks <= 3:
                if self.progress(port) == 0:
                    self.set_progress(port, 20)
            else:
                self.set_progress(port, self.progress(port) + 20)
                ready = FREE_SPACE_READY + 4 * port.index
                if phase == 1:
                    port.first = (port.index + 11.1234, port.ticks)
                    struct.pack_into("<H", self.status, ready, 1)
                else:
                    port.second = (port.index + 28.1234, port.ticks)
                    struct.pack_into("<H", self.status, ready + 2, 1)
                self.advance(port)
        elif phase == 3:
            if port.byte(64) == 1:
                self.advance(port)
            elif port.phase_ticks > 3:
                self.set_progress(port, 80)
                self.sat_measurement(port)
                self.advance(port)
        elif phase == 4:
            at = self.record(port)
            if port.byte(231) and not port.waited:
                port.waited = True
                self.status[at + 46] = 1
                port.hold = True
            if not port.hold:
                self.status[at + 46] = 0
                self.advance(port)
                self.status[at] = 1
                self.set_display(port, 2)
                self.set_progress(port, 0)
        elif phase == 5:
            if port.phase_ticks > 3:
                self.take_point(port)
                if port.byte(64) != 1:
                    self.sat_measurement(port)
                if len(port.points) < port.count():
                    port.phase_ticks = 0
                else:
                    self.advance(port)
        elif phase == 6:
            self.set_display(port, 3)
            self.set_progress(port, 50)
            if port.phase_ticks > 3:
                self.stop_port(port)
                self.advance(port)
                self.set_display(port, 0)
                self.set_progress(port, 0)

    # ---- requests ------------------------------------------------------------------------------

    def port(self, number):
        return self.ports[number] if 0 <= number < 3 else None

    def masked(self, data):
        mask = struct.unpack_from("<H", data)[0] if len(data) >= 2 else 0
        return [port for port in self.ports if mask & (1 << port.index)]

    def message(self, id_, data):
        if id_ == 0:
            if self.stepping:
                self.tick()
            self.t.send(100, bytes(self.status))
        elif id_ == 1 and len(data) >= 8:
            clear, set_ = struct.unpack_from("<II", data)
            valves = struct.unpack_from("<I", self.status, 0)[0]
            struct.pack_into("<I", self.status, 0, (valves & ~clear & 0xFFFFFFFF) | set_)
        elif id_ == 3 and len(data) >= 8:
            flag, value, target = struct.unpack_from("<HHf", data)
            struct.pack_into("<fHH", self.status, 64, target, value, flag)
            if flag:
                struct.pack_into("<f", self.status, 8, target)
                struct.pack_into("<f", self.status, 28, target)
        elif id_ == 4 and len(data) >= 1:
            struct.pack_into("<H", self.status, 70, data[0])
        elif id_ == 5 and len(data) >= 1:
            struct.pack_into("<H", self.status, 68, data[0])
        elif id_ == 6 and len(data) >= 4:
            self.status[64:68] = data[:4]
        elif id_ == 7 and len(data) >= 1:
            raised, lowered, raising, lowering = self.status[72:76]
            if data[0] == 1:
                self.status[72:76] = bytes([0, 0, 1, 0])
            elif data[0] == 2:
                self.status[72:76] = bytes([0, 0, 0, 1])
            elif data[0] == 0:
                self.status[72:76] = bytes([1 if raising else raised, 1 if lowering else lowered, 0, 0])
        elif id_ == 8 and len(data) >= 10:
            value = struct.unpack_from("<i", data, 4)[0]
            mask = struct.unpack_from("<H", data, 8)[0]
            for bit, field in ((0x10, 100), (1, 104), (2, 108), (4, 112)):
                if mask & bit:
                    struct.pack_into("<ii", self.status, 76 + field, value, 0)
                    struct.pack_into("<i", self.status, 76 + field + 72, 0)
            self.t.send(110, b"\x01")
        elif id_ in (14, 15) and len(data) >= 244:
            kept = self.status[76 + 228:76 + 232]
            self.status[76:320] = data[:244]
            self.status[76 + 228:76 + 232] = kept
            self.t.send(101, b"")
        elif id_ == 16 and len(data) >= 2:
            port = self.port(struct.unpack_from("<H", data)[0])
            if port is not None:
                self.reset_port(port)
                port.block = bytes(data[:8376]) + bytes(max(0, 8376 - len(data)))
                self.t.send(102, bytes([port.index]))
        elif id_ in (17, 18, 19, 21) and len(data) >= 1:
            port = self.port(data[0])
            if port is not None:
                self.fetch(id_, port)
        elif id_ in (20, 22) and len(data) >= 3:
            port = self.port(data[2])
            if port is not None:
                self.fetch(id_, port, struct.unpack_from("<H", data)[0])
        elif id_ == 23:
            for port in self.masked(data):
                port.hold = False
        elif id_ in (24, 25):
            for port in self.masked(data):
                self.status[self.record(port) + 1] = 1 if id_ == 24 else 0
        elif id_ == 26:
            for port in self.masked(data):
                port.hold = False
                self.stop_port(port)
        elif id_ == 27:
            self.t.send(109, struct.pack("<f", 735))

    def fetch(self, id_, port, value=0):
        """Replies 103 to 108 in the layouts the analysis run reads."""
        i = port.index
        if id_ == 17:
            first, first_tick = port.first or (0.0, 0)
            second, second_tick = port.second or (0.0, 0)
            self.t.send(103, struct.pack("<iHHff", i, second_tick & 0xFFFF, first_tick & 0xFFFF, second, first))
        elif id_ == 18:
            self.t.send(104, struct.pack("<HHfHH", i, port.sat_count & 0xFFFF, port.sat, port.sat_tick & 0xFFFF, 0))
        elif id_ == 19:
            body = bytearray(8004)
            struct.pack_into("<HH", body, 0, i, len(port.sat_list))
            for k, (s, tick) in enumerate(port.sat_list[:MAX_POINTS]):
                struct.pack_into("<fH", body, 4 + 8 * k, s, tick & 0xFFFF)
            self.t.send(105, bytes(body))
        elif id_ == 20:
            s, tick = port.sat_list[value] if 0 <= value < len(port.sat_list) else (port.sat, port.sat_tick)
            self.t.send(106, struct.pack("<HHfHH", i, value & 0xFFFF, s, tick & 0xFFFF, 0))
        elif id_ == 21:
            body = bytearray(16008)
            struct.pack_into("<HHH", body, 0, i, len(port.points), len(port.points))
            for k, (p, q, tick, block_value) in enumerate(port.points[:MAX_POINTS]):
                struct.pack_into("<ffHHi", body, 8 + 16 * k, p, q, tick & 0xFFFF, 0, block_value)
            self.t.send(107, bytes(body))
        elif id_ == 22:
            p, q, tick, block_value = port.points[value] if 0 <= value < len(port.points) else (0.0, 0.0, 0, 0)
            self.t.send(108, struct.pack("<HHffHHi", i, value & 0xFFFF, p, q, tick & 0xFFFF, 0, block_value))


class RecordStore:
    """Recorded data of a running script: up to 128 record sets, each a ring
    of 1024-byte blocks ([set][values per entry][full][record number]
    [entries][2 bytes] and entries [ms][values])."""

    BLOCKS = 256
    BLOCK = 1024

    def __init__(self):
        self.sets = []
        self.start = time.monotonic()
        self.running = False
        self.time_scale = 1.0

    def configure(self, count):
        count = min(max(count, 0), 128)
        if count == len(self.sets):
            return
        ring = self.BLOCKS // count if count else 0
        self.sets = [{"first": 0, "last": 0, "values": 0, "ring": ring, "blocks": {}} for _ in range(count)]

    def define(self, index, values):
        if 0 <= index < len(self.sets):
            s = self.sets[index]
            if s["last"] == 0 and not s["blocks"].get(0, {"entries": []})["entries"]:
                s["values"] = values
                s["blocks"] = {0: {"number": 0, "entries": [], "full": False}}

    def per_block(self, s):
        return (self.BLOCK - 12) // (4 + 4 * s["values"])

    def add(self, index, values):
        if not self.running or not 0 <= index < len(self.sets) or not self.sets[index]["ring"]:
            return
        s = self.sets[index]
        if not s["values"]:
            return
        block = s["blocks"].setdefault(s["last"] % s["ring"], {"number": s["last"], "entries": [], "full": False})
        if block["full"]:
            s["last"] = (s["last"] + 1) & 0xFFFF
            if s["last"] % s["ring"] == s["first"] % s["ring"] and s["last"] != s["first"]:
                s["first"] = (s["first"] + 1) & 0xFFFF
            block = {"number": s["last"], "entries": [], "full": False}
            s["blocks"][s["last"] % s["ring"]] = block
        ms = int((time.monotonic() - self.start) * 1000 * self.time_scale) & 0xFFFFFFFF
        block["entries"].append((ms, list(values[:s["values"]]) + [0.0] * (s["values"] - len(values))))
        if len(block["entries"]) >= self.per_block(s):
            block["full"] = True

    def stop(self):
        self.running = False
        for s in self.sets:
            for block in s["blocks"].values():
                block["full"] = True

    def block(self, index, number):
        if not 0 <= index < len(self.sets) or not self.sets[index]["ring"]:
            return struct.pack("<HHHHHH", index, 0, 0, number, 0, 0)
        s = self.sets[index]
        block = s["blocks"].get(number % s["ring"], {"number": number, "entries": [], "full": False})
        data = struct.pack("<HHHHHH", index, s["values"], 1 if block["full"] else 0, block["number"],
                           len(block["entries"]), 0)
        for ms, values in block["entries"]:
            data += struct.pack("<I", ms) + b"".join(struct.pack("<f", v) for v in values)
        return data

    def entries(self):
        out = []
        for s in self.sets:
            last = s["blocks"].get(s["last"] % s["ring"]) if s["ring"] else None
            out.append((s["first"], s["last"], len(last["entries"]) if last and s["values"] else 0))
        return out


class SimRunner:
    """Channel 2: runs compiled scripts one record a second (the first half a
    second after it came), hands the records that act on the instrument to
    the device, keeps recorded data and, on request 1, the log records from
    a position (numbered on from --log-start, across the 16-bit wrap)."""

    def __init__(self, transport, log, device, time_scale, log_start=0):
        self.t = transport
        self.log = log
        self.device = device
        self.time_scale = time_scale
        self.state = 0
        self.paused = 0
        self.step = 0
        self.highest = 0
        self.program = []
        self.at = 0
        self.repeat = 0
        self.back = 0
        self.waiting = False
        self.aborting = False
        self.holding = False
        self.due = None
        self.store = RecordStore()
        self.store.time_scale = time_scale
        self.random = random.Random(7)
        self.mask = 0
        self.ended = False
        self.log_first = log_start & 0xFFFF   # number of the oldest log record kept
        self.log_records = []                  # bodies, oldest first

    def status(self):
        entries = self.store.entries()
        block = struct.pack("<ibBHHHBBHHBBHHHH", 0, self.state, self.paused, self.step, self.highest,
                            0, 0, 0, 0, 0, 0, 1, 0, self.log_first,
                            (self.log_first + len(self.log_records)) & 0xFFFF, len(entries))
        for first, last, count in entries:
            block += struct.pack("<HHHH", first, last, count, 0)
        self.t.send(11, block)

    def later(self, seconds):
        self.due = time.monotonic() + seconds / self.time_scale

    def add_log_record(self, values, message=5, flags=None, kind=0):
        """A log record (by default of message 5, kind 0, for the event log
        and the sample logs of the started ports) with its values:
        [length][number][ms][message][flags][kind][2 bytes][floats]."""
        if flags is None:
            flags = 0x10 | (self.mask & 7)
        number = (self.log_first + len(self.log_records)) & 0xFFFF
        ms = int((time.monotonic() - self.store.start) * 1000 * self.time_scale) & 0xFFFFFFFF
        floats = b"".join(struct.pack("<f", v) for v in values)
        record = struct.pack("<HHIHHHH", 16 + len(floats), number, ms, message, flags, kind, 0) + floats
        self.log_records.append(record)
        self.log.say("logrecord %d" % number)

    def tick(self):
        if self.due is None or time.monotonic() < self.due:
            return
        self.due = None
        if self.aborting:
            self.waiting = False
        if self.waiting or self.paused:
            self.later(1.0)
            return
        if self.at >= len(self.program):
            self.finish()
            return
        opcode, payload = self.program[self.at]
        if self.at == len(self.program) - 1 and self.holding:
            self.status()
            self.execute(opcode, payload)
            self.later(1.0)
            return
        self.at += 1
        a = struct.unpack_from("<h", payload)[0] if len(payload) >= 2 else 0
        b = struct.unpack_from("<h", payload, 2)[0] if len(payload) >= 4 else 0
        if opcode in (0x7FF1, 0x7FFD):
            self.step = a & 0xFFFF
            self.highest = max(self.highest, self.step)
            self.status()
        elif opcode == 0x7FF2:
            self.repeat, self.back = a, self.at
        elif opcode == 0x7FF3:
            if self.repeat > 1:
                self.repeat -= 1
                self.at = self.back
        elif opcode in (0x7FF6, 0x7FF7):
            pass
        elif opcode == 0x7FF8:
            self.store.configure(a)
            self.status()
        elif opcode == 0x7FF9:
            self.store.define(a, b)
            self.status()
        elif opcode == 0x7FFC:
            self.store.add(a, [float(int(self.random.random() * 10)) for _ in range(max(b, 0))])
            self.status()
        else:
            self.status()
            self.execute(opcode, payload)
            if opcode == 0x7FF4:
                self.add_log_record([2.5])
        if self.at < len(self.program):
            self.later(1.0)
        else:
            self.finish()

    def finish(self):
        self.program, self.at = [], 0
        self.state = 4 if self.aborting else 3
        self.holding = False
        self.store.stop()
        self.log.say("scriptend %d" % self.state)
        self.status()

    def execute(self, opcode, payload):
        """The step simulator: the records that act on the instrument."""
        if opcode == 4 and len(payload) >= 20:
            self.device.set_servo(payload[0], struct.unpack_from("<b", payload, 8)[0],
                                  struct.unpack_from("<f", payload, 16)[0])
        elif opcode == 5 and payload:
            self.device.move_elevator(struct.unpack_from("<b", payload)[0])
        elif opcode == 6 and len(payload) >= 8:
            self.device.set_valves(*struct.unpack_from("<II", payload))
        elif opcode == 14 and len(payload) >= 2:
            self.holding = True
            mask = struct.unpack_from("<h", payload)[0]
            self.mask = mask
            self.device.start_analysis(mask)
            self.add_log_record([1.5, 2.5, 3.5])
        elif opcode == 15:
            # Held while a port runs: past phase 0, or started and not yet
            # stepped (no status poll since the start).
            self.holding = any(port.phase != 0 or self.device.active(port) for port in self.device.ports)
            if not self.holding and not self.ended:
                self.ended = True
                self.add_log_record([3.5])

    def message(self, id_, data):
        if id_ == 0:
            self.status()
        elif id_ == 1 and len(data) >= 2:
            position = struct.unpack_from("<H", data)[0]
            skip = (position - self.log_first) & 0xFFFF
            self.t.send(12, b"".join(self.log_records[skip:]) if skip <= len(self.log_records) else b"")
        elif id_ == 2 and len(data) >= 4:
            a, b = struct.unpack_from("<HH", data)
            self.t.send(13, self.store.block(a, b))
        elif id_ == 3:
            program, fault = decode_script(data)
            if fault:
                self.log.say("badscript " + fault)
                return
            self.log.say("script %d %s" % (len(data), " ".join(record_text(o, p) for o, p in program) or "-"))
            self.program, self.at = program, 0
            self.aborting, self.repeat, self.waiting, self.holding = False, 0, False, False
            self.ended = False
            self.state = 1
            self.store.configure(0)
            self.store.start = time.monotonic()
            self.store.running = True
            self.status()
            self.later(0.5)
        elif id_ == 4:
            self.waiting = False
            if self.program:
                self.due = time.monotonic()
        elif id_ in (7, 8):
            self.paused = 1 if id_ == 7 else 0
            self.status()
        elif id_ == 9:
            self.aborting = True
            self.at = len(self.program)
            self.state = 4
            self.status()
        elif id_ == 10:
            self.step = self.highest = 0
            self.state = 0
            self.store.configure(0)
            self.due = None
            self.holding = False
            self.program, self.at = [], 0
            self.log.say("finished")
            self.status()


def main():
    parser = argparse.ArgumentParser(description="An analyzer's end of the instrument link.")
    parser.add_argument("--port", type=int, default=0, help="TCP port to listen on (0: any free port)")
    parser.add_argument("--udp-port", "--announce-port", dest="udp_port", type=int, default=0,
                        help="UDP port on 127.0.0.1 receiving the announcement (0: any)")
    parser.add_argument("--log", default="", help="append a JSON line for every message both ways to this file")
    parser.add_argument("--time-scale", type=float, default=1.0, help="run the analyzer's clock this many times faster")
    parser.add_argument("--acked", action="store_true",
                        help="CRC, acknowledgements and resends on both sides, as over a line that loses frames")
    parser.add_argument("--drop", type=float, default=0.0, help="rate of frames lost (each direction)")
    parser.add_argument("--duplicate", type=float, default=0.0, help="rate of frames sent twice")
    parser.add_argument("--corrupt", type=float, default=0.0, help="rate of frames sent with a bit flipped")
    parser.add_argument("--delay", type=float, default=0.0, help="rate of frames held back behind later ones")
    parser.add_argument("--delay-frames", type=int, default=3, help="a held frame goes after at most this many")
    parser.add_argument("--seed", type=int, default=1, help="seed of the line's faults")
    parser.add_argument("--resend", type=float, default=0.25, help="resend time-out in seconds of the unit's clock (--acked)")
    parser.add_argument("--drop-connection-after", type=int, default=0,
                        help="close the connection once this many data frames have arrived (once)")
    parser.add_argument("--scenario", choices=("channels", "run"), default="channels",
                        help="channels: patterned replies for the channel tests; run: the simulated analyzer "
                             "that runs analyses (device status and runs, script runner)")
    parser.add_argument("--log-start", type=int, default=0,
                        help="number of the first log record of the run scenario (16-bit, wraps)")
    args = parser.parse_args()
    if (args.drop or args.duplicate or args.corrupt or args.delay) and not args.acked:
        parser.error("the line's faults need --acked")
    if args.time_scale <= 0:
        parser.error("--time-scale must be above 0")
    log = Log(args.log, args.time_scale)

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", args.port))
    listener.listen(4)
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.bind(("127.0.0.1", args.udp_port))
    log.say("ports %d %d" % (listener.getsockname()[1], udp.getsockname()[1]))

    faults = {}
    if args.drop or args.duplicate or args.corrupt or args.delay:
        faults = {"drop": args.drop, "duplicate": args.duplicate, "corrupt": args.corrupt,
                  "delay_rate": args.delay, "delay": args.delay_frames if args.delay else 0, "seed": args.seed}
    link = Link(log, acked=args.acked, faults=faults, resend=args.resend, time_scale=args.time_scale)
    frames_in = [0]
    cut_after = [args.drop_connection_after]
    cut = [False]
    handlers = {}
    transports = {}
    for channel in (0, 1, 2):
        transports[channel] = Transport(link, channel, log,
                                        lambda id_, data, c=channel: handlers[c].message(id_, data))
    startup = Startup(transports[0], log)
    if args.scenario == "run":
        device = SimDevice(transports[1], log)
        scripts = SimRunner(transports[2], log, device, args.time_scale, args.log_start)
    else:
        device = Device(transports[1])
        scripts = Scripts(transports[2], log)
    handlers.update({0: startup, 1: device, 2: scripts})

    def deliver(channel, payload):
        if channel is None:          # a link reset drops partial messages
            for t in transports.values():
                t.drop()
        else:
            if channel in transports:
                transports[channel].piece(payload)
            frames_in[0] += 1
            if cut_after[0] and frames_in[0] >= cut_after[0]:
                cut_after[0] = 0
                cut[0] = True

    buffer = b""
    stdin_buffer = b""
    while True:
        sources = [listener, udp, sys.stdin.buffer.raw]
        if link.conn is not None:
            sources.append(link.conn)
        ready, _, _ = select.select(sources, [], [], 0.02)
        link.tick()
        if isinstance(scripts, SimRunner):
            scripts.tick()
        if listener in ready:
            new, _ = listener.accept()
            new.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            if link.conn is not None:
                link.conn.close()
            link.conn = new
            buffer = b""
            log.say("accepted")
        if udp in ready:
            data, _ = udp.recvfrom(4096)
            if len(data) == 12:
                log.say("udp " + data.hex())
            else:
                log.say("badudp %d %s" % (len(data), data.hex()))
        if link.conn is not None and link.conn in ready:
            try:
                data = link.conn.recv(65536)
            except OSError:
                data = b""
            if not data:
                link.conn.close()
                link.conn = None
                log.say("closed")
            else:
                buffer += data
                while len(buffer) >= 2:
                    length = buffer[0] | (buffer[1] << 8)
                    if length < 2 or len(buffer) < length:
                        break
                    frame, buffer = buffer[2:length], buffer[length:]
                    link.frame(frame, deliver)
                    if cut[0]:
                        cut[0] = False
                        link.conn.close()
                        link.conn = None
                        link.held = []
                        log.say("cut")
                        break
        if sys.stdin.buffer.raw in ready:
            chunk = sys.stdin.buffer.raw.read(4096)
            if not chunk:
                return
            stdin_buffer += chunk
            while b"\n" in stdin_buffer:
                line, stdin_buffer = stdin_buffer.split(b"\n", 1)
                words = line.decode().split()
                if not words:
                    continue
                if words[0] == "quit":
                    return
                command(words, link, transports, startup, device, scripts)
                log.say("done " + words[0])


def command(words, link, transports, startup, device, scripts):
    if words[0] == "send" and len(words) >= 3:
        data = b"" if len(words) < 4 or words[3] == "-" else bytes.fromhex(words[3])
        transports[int(words[1])].send(int(words[2]), data)
    elif words[0] == "piece" and len(words) == 3:
        link.data(int(words[1]), bytes.fromhex(words[2]))
    elif words[0] == "ahead" and len(words) == 3:
        # A data frame numbered one past the next, as if one had been lost.
        seq = (link.next_seq + 1) % SEQ_COUNT
        word = link.last_good() | (seq << 5) | (int(words[1]) << 10)
        link.put(link.crc_head(word, bytes.fromhex(words[2])))
    elif words[0] == "raw" and len(words) == 2 and link.conn is not None:
        link.conn.sendall(bytes.fromhex(words[1]))
    elif words[0] == "reset":
        link.reset_request()
    elif words[0] == "close" and link.conn is not None:
        link.conn.close()
        link.conn = None
    elif words[0] == "portmessage" and len(words) >= 3 and hasattr(device, "set_message"):
        device.set_message(int(words[1]), int(words[2], 0), [float(v) for v in words[3:]])
    elif words[0] == "logmessage" and len(words) >= 4 and hasattr(scripts, "add_log_record"):
        scripts.add_log_record([float(v) for v in words[4:]], message=int(words[2], 0),
                               flags=int(words[3], 0), kind=int(words[1], 0))
        scripts.status()
    elif words[0] == "set" and len(words) >= 3:
        key, value = words[1], " ".join(words[2:])
        if key in ("form", "mode", "app", "flags", "size", "result", "piece", "ready", "install"):
            setattr(startup, key, int(value, 0))
        elif key == "crc":
            startup.crc = int(value, 0)
        elif key == "image":
            # The unit's firmware is this file: its CRC and version record.
            with open(value, "rb") as image:
                data = image.read()
            startup.crc = binascii.crc_hqx(data, 0)
            startup.firmware = firmware_version(data) or startup.firmware
        elif key in ("firmware", "identity", "serial"):
            setattr(startup, key, value)
        elif key == "counters":
            startup.counters = bytes.fromhex(value)
        elif key == "silent":
            link.silent = value == "on"
        elif key == "compress":
            link.compress = value == "on"
        elif key == "device" and hasattr(device, "on"):
            device.on = value == "on"
        elif key == "steps" and hasattr(device, "stepping"):
            device.stepping = value == "on"
        elif key == "reading" and hasattr(device, "reading"):
            device.reading = float(value)
        elif key == "entries" and hasattr(scripts, "entries"):
            scripts.entries = int(value)
        elif key == "word" and hasattr(scripts, "word"):
            scripts.word = int(value, 0)


if __name__ == "__main__":
    main()
