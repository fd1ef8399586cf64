#!/usr/bin/python3
"""An analyzer's end of the instrument link, for the link tests.

Independent of the program's code: it listens on 127.0.0.1 for the TCP
connection and the UDP announcement (ports chosen by the system, printed as
"ports <tcp> <udp>"), prints every length-prefixed frame it receives as
"frame <hex>" (length word included), every datagram as "udp <hex>",
"accepted" and "closed" for connections, and obeys commands on standard
input, one per line:

  send <hex>            send bytes on the connection
  sendsplit <hex> <k>   send the first k bytes, wait, then the rest
  close                 close the connection
  autoreset on|off      answer a reset request with a reset reply (on)
  quit

Imported, it offers the frame layer of a unit's end of the link to other
peers (LinkEnd): length-prefixed frames over TCP, the data link's reset
handshake and frame numbering, and the message transport's pieces.
"""
import select
import socket
import struct
import sys
import time

RESET_REQUEST = bytes.fromhex("0600" "0000" "e003")
RESET_REPLY = bytes.fromhex("0600" "0000" "ff03")

# Link frame over TCP: [uint16 length of the whole frame][uint16 CRC, 0 over
# TCP][uint16 control][payload]. Control: bits 0-4 ack, 5-9 seq, 10-14
# channel, bit 15 compressed. seq 31 marks a control frame: ack 0 reset
# request, ack 31 reset reply, ack 30 poll.
SEQ_COUNT = 31
CONTROL_SEQ = 31
PIECE = 1024


def control_word(ack, seq, channel):
    return (ack & 0x1F) | ((seq & 0x1F) << 5) | ((channel & 0x1F) << 10)


def frame(control, payload=b""):
    body = b"\0\0" + struct.pack("<H", control) + payload
    return struct.pack("<H", len(body) + 2) + body


def split_message(code, payload):
    """The transport pieces of one message: [id][message] when it holds at
    most 1024 bytes, else [id][uint32 size][first 1024] and further pieces
    of at most 1024 bytes."""
    if len(payload) <= PIECE:
        return [bytes([code]) + payload]
    pieces = [bytes([code]) + struct.pack("<I", len(payload)) + payload[:PIECE]]
    for at in range(PIECE, len(payload), PIECE):
        pieces.append(payload[at:at + PIECE])
    return pieces


class LinkEnd:
    """The unit's end of one connection: feed() takes the bytes read from
    the socket; whole messages go to on_message(channel, code, payload);
    send_message() sends one. A reset request from the program is answered
    and restarts the numbering; frames out of order are dropped."""

    def __init__(self, sock, on_message, on_reset=None):
        self.sock = sock
        self.on_message = on_message
        self.on_reset = on_reset
        self.buffer = b""
        self.expected = 0
        self.next_seq = 0
        self.receiving = {}
        self.resets = 0

    def feed(self, data):
        self.buffer += data
        while len(self.buffer) >= 2:
            length = self.buffer[0] | (self.buffer[1] << 8)
            if length < 2:
                self.buffer = self.buffer[2:]
                continue
            if len(self.buffer) < length:
                break
            raw, self.buffer = self.buffer[:length], self.buffer[length:]
            self._frame(raw[2:])

    def _frame(self, body):
        if len(body) < 4:
            return
        control = body[2] | (body[3] << 8)
        ack = control & 0x1F
        seq = (control >> 5) & 0x1F
        channel = (control >> 10) & 0x1F
        payload = body[4:]
        if seq == CONTROL_SEQ:
            if ack == 0:
                self.expected = 0
                self.next_seq = 0
                self.receiving = {}
                self.resets += 1
                self.sock.sendall(RESET_REPLY)
                if self.on_reset is not None:
                    self.on_reset()
            return
        if not payload or control & 0x8000:
            return
        if seq != self.expected:
            return
        self.expected = (self.expected + 1) % SEQ_COUNT
        self._piece(channel, payload)

    def _piece(self, channel, piece):
        state = self.receiving.get(channel)
        if state is None:
            code = piece[0]
            if len(piece) > PIECE + 1:
                size = struct.unpack_from("<I", piece, 1)[0]
                data = piece[5:]
            else:
                size = len(piece) - 1
                data = piece[1:]
            state = [code, size, bytearray(data)]
        else:
            state[2] += piece
        if len(state[2]) >= state[1]:
            self.receiving.pop(channel, None)
            self.on_message(channel, state[0], bytes(state[2][:state[1]]))
        else:
            self.receiving[channel] = state

    def send_message(self, channel, code, payload=b""):
        for piece in split_message(code, payload):
            ack = (self.expected + SEQ_COUNT - 1) % SEQ_COUNT
            self.sock.sendall(frame(control_word(ack, self.next_seq, channel), piece))
            self.next_seq = (self.next_seq + 1) % SEQ_COUNT


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def main():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.bind(("127.0.0.1", 0))
    say("ports %d %d" % (listener.getsockname()[1], udp.getsockname()[1]))

    conn = None
    buffer = b""
    autoreset = True
    stdin_buffer = b""
    while True:
        sources = [listener, udp, sys.stdin.buffer.raw]
        if conn is not None:
            sources.append(conn)
        ready, _, _ = select.select(sources, [], [])
        if listener in ready:
            new, _ = listener.accept()
            new.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            if conn is not None:
                conn.close()
            conn = new
            buffer = b""
            say("accepted")
        if udp in ready:
            data, _ = udp.recvfrom(4096)
            say("udp " + data.hex())
        if conn is not None and conn in ready:
            data = conn.recv(65536)
            if not data:
                conn.close()
                conn = None
                say("closed")
            else:
                buffer += data
                while len(buffer) >= 2:
                    length = buffer[0] | (buffer[1] << 8)
                    if length < 2 or len(buffer) < length:
                        break
                    frame, buffer = buffer[:length], buffer[length:]
                    say("frame " + frame.hex())
                    if autoreset and frame == RESET_REQUEST:
                        conn.sendall(RESET_REPLY)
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
                if words[0] == "send" and conn is not None:
                    conn.sendall(bytes.fromhex(words[1]))
                elif words[0] == "sendsplit" and conn is not None:
                    data = bytes.fromhex(words[1])
                    k = int(words[2])
                    conn.sendall(data[:k])
                    time.sleep(0.2)
                    conn.sendall(data[k:])
                elif words[0] == "close" and conn is not None:
                    conn.close()
                    conn = None
                elif words[0] == "autoreset":
                    autoreset = words[1] == "on"
                say("done " + words[0])


if __name__ == "__main__":
    main()
