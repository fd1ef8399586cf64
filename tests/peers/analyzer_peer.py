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

Commands on standard input, one per line:

  send <ch> <id> <hex>    send a message ("-" for no bytes)
  piece <ch> <hex>        send one data frame with this payload (upper
                          header included), numbered as the next
  ahead <ch> <hex>        send a data frame numbered one past the next
  raw <hex>               send bytes on the connection as they stand
  reset                   send a reset request
  set <key> <value>       form 5|14|16, mode, app, flags, size, firmware,
                          identity, serial, crc (of the unit's firmware),
                          result (of downloads), piece (length asked for),
                          install 1|0 (0: a download changes nothing),
                          ready 15|12, counters <hex>, device on|off,
                          entries <n>, word <status word>, reading <float>,
                          compress on|off (data frames go compressed),
                          silent on|off (every frame that arrives is ignored)
  close                   close the connection
  quit
"""
import argparse
import binascii
import json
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
            data = link.conn.recv(65536)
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
    elif words[0] == "set" and len(words) >= 3:
        key, value = words[1], " ".join(words[2:])
        if key in ("form", "mode", "app", "flags", "size", "result", "piece", "ready", "install"):
            setattr(startup, key, int(value, 0))
        elif key == "crc":
            startup.crc = int(value, 0)
        elif key in ("firmware", "identity", "serial"):
            setattr(startup, key, value)
        elif key == "counters":
            startup.counters = bytes.fromhex(value)
        elif key == "silent":
            link.silent = value == "on"
        elif key == "compress":
            link.compress = value == "on"
        elif key == "device":
            device.on = value == "on"
        elif key == "reading":
            device.reading = float(value)
        elif key == "entries":
            scripts.entries = int(value)
        elif key == "word":
            scripts.word = int(value, 0)


if __name__ == "__main__":
    main()
