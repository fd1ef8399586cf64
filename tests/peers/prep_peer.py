#!/usr/bin/python3
"""Serial prep stations, for the prep-station link tests.

Python's standard library only. Plays up to ten stations, told apart by
their address digit, on one line: a pseudo-terminal (--pty; the program
opens the slave, whose name is printed as "pty <path>") or a TCP listener on
127.0.0.1 (--tcp; the port the system chose is printed). Then
"ports <tcp> 0" (0 for the pty) ends the start-up.

The wire: a command is ";" + address digit + command text + ";". Only GSN,
QRY and STT are answered: one leading character (the station's lead, by
default its address digit), the payload, ";". EXE (start) makes the next
QRY answer the station's next identity text.

Every command received is printed as
  cmd {"t": <seconds since start>, "bytes": <frame>, "address": a, "command": c}
and every reply written as
  reply {"t": ..., "address": a, "bytes": <bytes written>}

Commands on standard input, one per line; each is confirmed by
"done <word>":
  station <json>   adds or replaces a station: {"address": 3, "serial": "S1",
                   "qry": ["ID=Rux 3:MODEL=Rux:"] (answered in turn, the last
                   again), "lead": "x", and the status either as "stt" (the
                   payload as it stands) or "ports": six port objects
                   {"temp": 25, "set": 0, "valve": "C", "run": "I" | "C" |
                   ["R", step] | ["S", step, soak], "msg": [] | ["S", step,
                   min] | ["F", min] | ["T", t1, t2, min] | ["E", min] |
                   ["C", n, min] | ["K", n, min]}
  cue <a> <json>   the next request to station a is handled so (cues queue):
                   {"silent": true}  no answer
                   {"late": ms}      the answer after ms (station time)
                   {"alone": true}   ";" alone
                   {"trailing": "text"}  the answer and the text after its
                                     ";" in the same write
                   {"payload": "text"}   this payload instead
                   {"stray": "text"} the text is written right away, as
                                     bytes no request asked for
  ports <a> <json> station a reports these six port objects from now on
                   (its identification stays as it is)
  mute <a> <0|1>   station a answers nothing while muted (1)
  settings         prints the line settings of the pty as
                   settings {"baud": n, "data_bits": n, "parity": "none" |
                   "even" | "odd", "stop_bits": n, "rtscts": bool,
                   "xonxoff": bool}
  quit

--time-scale k divides every delay of the stations by k (the program's
timings are scaled the same way in the tests).
"""
import argparse
import heapq
import json
import os
import select
import socket
import sys
import termios
import time
import tty

BAUDS = {getattr(termios, name): int(name[1:]) for name in dir(termios)
         if name.startswith("B") and name[1:].isdigit()}


def number_text(values):
    return " ".join(str(v) for v in values)


def port_record(port):
    """One port record of a status payload, built from its parts."""
    text = "%d %d%s" % (port.get("temp", 0), port.get("set", 0), port.get("valve", "C"))
    run = port.get("run", "I")
    if run in ("I", "C"):
        text += run
    elif run[0] == "R":
        text += "D%dR" % run[1]
    else:
        text += "D%dS%d" % (run[1], run[2])
    msg = port.get("msg", [])
    if not msg:
        text += "M0"
    else:
        text += "M" + msg[0] + number_text(msg[1:])
    return text + ":"


class Station:
    def __init__(self, spec):
        self.address = int(spec["address"])
        self.serial = spec.get("serial", "SN%d" % self.address)
        self.qry = list(spec.get("qry", ["ID=Rux %d:MODEL=Rux:" % self.address]))
        self.qry_index = 0
        self.lead = spec.get("lead", str(self.address))
        self.ports = spec.get("ports")
        self.stt = spec.get("stt")
        self.cues = []
        self.muted = False

    def payload(self, command):
        if command == "GSN":
            return self.serial
        if command == "QRY":
            return self.qry[min(self.qry_index, len(self.qry) - 1)]
        if command == "STT":
            if self.stt is not None:
                return self.stt
            ports = self.ports or [{} for _ in range(6)]
            return "".join(port_record(p) for p in ports)
        return None


class Peer:
    def __init__(self, args):
        self.scale = max(args.time_scale, 1e-9)
        self.start = time.monotonic()
        self.stations = {}
        self.timers = []   # (due, sequence, bytes)
        self.sequence = 0
        self.buffer = b""
        self.input = b""
        self.master = None
        self.slave = None
        self.listener = None
        self.conn = None
        if args.pty:
            self.master, self.slave = os.openpty()
            # Raw, so that the line discipline never echoes a reply back.
            tty.setraw(self.slave)
            os.set_blocking(self.master, False)
            print("pty %s" % os.ttyname(self.slave), flush=True)
            print("ports 0 0", flush=True)
        else:
            self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            self.listener.bind(("127.0.0.1", 0))
            self.listener.listen(4)
            print("ports %d 0" % self.listener.getsockname()[1], flush=True)

    def now(self):
        return time.monotonic() - self.start

    def emit(self, kind, record):
        print("%s %s" % (kind, json.dumps(record)), flush=True)

    # ---- the line ----------------------------------------------------------
    def write(self, data, address):
        if self.master is not None:
            os.write(self.master, data)
        elif self.conn is not None:
            try:
                self.conn.sendall(data)
            except OSError:
                return
        self.emit("reply", {"t": round(self.now(), 4), "address": address,
                            "bytes": data.decode("latin-1")})

    def read_line(self, source):
        try:
            if source is self.master:
                data = os.read(self.master, 4096)
            else:
                data = self.conn.recv(4096)
        except (BlockingIOError, InterruptedError):
            return
        except OSError:
            data = b""
        if not data:
            if source is self.conn:
                self.conn.close()
                self.conn = None
                self.emit("closed", {"t": round(self.now(), 4)})
            return
        self.buffer += data
        self.take_frames()

    def take_frames(self):
        while True:
            start = self.buffer.find(b";")
            if start < 0:
                self.buffer = b""
                return
            end = self.buffer.find(b";", start + 1)
            if end < 0:
                self.buffer = self.buffer[start:]
                return
            if end == start + 1:
                self.buffer = self.buffer[end:]
                continue
            frame = self.buffer[start:end + 1]
            self.buffer = self.buffer[end + 1:]
            self.on_frame(frame)

    def on_frame(self, frame):
        text = frame.decode("latin-1")
        body = text[1:-1]
        address = int(body[0]) if body[0].isdigit() else -1
        command = body[1:]
        self.emit("cmd", {"t": round(self.now(), 4), "bytes": text, "address": address,
                          "command": command})
        station = self.stations.get(address)
        if station is None:
            return
        word = command[:3]
        if word == "EXE":
            station.qry_index += 1
            return
        if word not in ("GSN", "QRY", "STT") or command != word:
            return
        if station.muted:
            return
        payload = station.payload(word)
        cue = station.cues.pop(0) if station.cues else {}
        if cue.get("silent"):
            return
        if "payload" in cue:
            payload = cue["payload"]
        data = b";" if cue.get("alone") else (station.lead + payload + ";").encode("latin-1")
        data += cue.get("trailing", "").encode("latin-1")
        delay = cue.get("late", 0) / 1000.0 / self.scale
        if delay > 0:
            self.sequence += 1
            heapq.heappush(self.timers, (time.monotonic() + delay, self.sequence, data, address))
        else:
            self.write(data, address)

    # ---- commands ------------------------------------------------------------
    def settings(self):
        attrs = termios.tcgetattr(self.slave if self.slave is not None else self.master)
        iflag, cflag, ospeed = attrs[0], attrs[2], attrs[5]
        sizes = {termios.CS5: 5, termios.CS6: 6, termios.CS7: 7, termios.CS8: 8}
        parity = "none"
        if cflag & termios.PARENB:
            parity = "odd" if cflag & termios.PARODD else "even"
        return {"baud": BAUDS.get(ospeed, -1), "data_bits": sizes[cflag & termios.CSIZE],
                "parity": parity, "stop_bits": 2 if cflag & termios.CSTOPB else 1,
                "rtscts": bool(cflag & termios.CRTSCTS),
                "xonxoff": bool(iflag & (termios.IXON | termios.IXOFF))}

    def command(self, line):
        word, _, rest = line.strip().partition(" ")
        if word == "station":
            station = Station(json.loads(rest))
            self.stations[station.address] = station
        elif word == "cue":
            address, _, spec = rest.partition(" ")
            cue = json.loads(spec)
            station = self.stations[int(address)]
            if "stray" in cue:
                self.write(cue["stray"].encode("latin-1"), station.address)
            else:
                station.cues.append(cue)
        elif word == "ports":
            address, _, spec = rest.partition(" ")
            station = self.stations[int(address)]
            station.ports = json.loads(spec)
            station.stt = None
        elif word == "mute":
            address, _, flag = rest.partition(" ")
            self.stations[int(address)].muted = flag.strip() == "1"
        elif word == "settings":
            self.emit("settings", self.settings())
        elif word == "quit":
            return False
        print("done %s" % word, flush=True)
        return True

    def run(self):
        while True:
            sources = [sys.stdin]
            if self.master is not None:
                sources.append(self.master)
            if self.listener is not None:
                sources.append(self.listener)
            if self.conn is not None:
                sources.append(self.conn)
            timeout = None
            if self.timers:
                timeout = max(0.0, self.timers[0][0] - time.monotonic())
            readable, _, _ = select.select(sources, [], [], timeout)
            while self.timers and self.timers[0][0] <= time.monotonic():
                _, _, data, address = heapq.heappop(self.timers)
                self.write(data, address)
            for source in readable:
                if source is sys.stdin:
                    # Read unbuffered: select must see every line that waits.
                    data = os.read(sys.stdin.fileno(), 4096)
                    if not data:
                        return
                    self.input += data
                    while b"\n" in self.input:
                        line, _, self.input = self.input.partition(b"\n")
                        if not self.command(line.decode("utf-8")):
                            return
                elif source is self.listener:
                    conn, _ = self.listener.accept()
                    if self.conn is not None:
                        self.conn.close()
                    self.conn = conn
                    self.emit("accepted", {"t": round(self.now(), 4)})
                else:
                    self.read_line(source)


def main():
    parser = argparse.ArgumentParser()
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--pty", action="store_true")
    mode.add_argument("--tcp", action="store_true")
    parser.add_argument("--time-scale", type=float, default=1.0)
    Peer(parser.parse_args()).run()


if __name__ == "__main__":
    main()
