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
"""
import select
import socket
import sys
import time

RESET_REQUEST = bytes.fromhex("0600" "0000" "e003")
RESET_REPLY = bytes.fromhex("0600" "0000" "ff03")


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
