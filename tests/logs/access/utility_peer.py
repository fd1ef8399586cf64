"""A stand-in of the administration utility for the tests: it listens on a
Unix domain socket and answers each request from a script.

usage: utility_peer.py SOCKET SCRIPT LOG

SCRIPT is a JSON object: message name -> answer (an object of keys and
values), a list of answers given in turn (the last one stays), or null for no
answer (the connection is held open until the program gives up). Each request
is appended to LOG as one JSON line; the values of password keys are written
as their SHA-256, never as they came.
"""
import hashlib
import json
import os
import socket
import sys
import threading

PASSWORD_KEYS = {"UserPass", "UserPass1"}


def unescape(value):
    return value.replace("%0A", "\n").replace("%0D", "\r").replace("%25", "%")


def escape(value):
    return value.replace("%", "%25").replace("\n", "%0A").replace("\r", "%0D")


def main():
    path, script_path, log_path = sys.argv[1:4]
    with open(script_path, encoding="utf-8") as f:
        script = json.load(f)
    turns = {}
    lock = threading.Lock()
    if os.path.exists(path):
        os.unlink(path)
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    # The socket takes its name only once it listens: a test that sees the
    # file may connect at once.
    server.bind(path + ".new")
    server.listen(8)
    os.rename(path + ".new", path)
    held = []
    while True:
        conn, _ = server.accept()
        data = b""
        while b"\n\n" not in data:
            chunk = conn.recv(4096)
            if not chunk:
                break
            data += chunk
        lines = data.decode("utf-8").split("\n")
        message = lines[0]
        keys = {}
        for line in lines[1:]:
            if not line:
                break
            key, _, value = line.partition("=")
            value = unescape(value)
            if key in PASSWORD_KEYS:
                value = "sha256:" + hashlib.sha256(value.encode("utf-8")).hexdigest()
            keys[key] = value
        with lock:
            with open(log_path, "a", encoding="utf-8") as log:
                log.write(json.dumps({"message": message, "keys": keys}) + "\n")
        answer = script.get(message)
        if isinstance(answer, list):
            n = turns.get(message, 0)
            turns[message] = n + 1
            answer = answer[min(n, len(answer) - 1)]
        if answer is None:
            held.append(conn)
            continue
        reply = "".join(f"{k}={escape(str(v))}\n" for k, v in answer.items()) + "\n"
        conn.sendall(reply.encode("utf-8"))
        conn.close()


if __name__ == "__main__":
    main()
