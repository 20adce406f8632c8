#!/usr/bin/env python3
"""The port-80 stand-in forwards what follows a 0x663 header to the named game port."""
import os
import socket
import struct
import subprocess
import sys
import threading
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))


class GreetingEcho:
    """A game port stand-in: greets, then echoes."""

    def __init__(self, greeting):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(4)
        self.port = self.sock.getsockname()[1]
        self.greeting = greeting
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            conn.sendall(self.greeting)
            while True:
                data = conn.recv(4096)
                if not data:
                    break
                conn.sendall(data)
            conn.close()


def read_exact(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            break
        data += chunk
    return data


class P80StandinTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.proc = subprocess.Popen([sys.executable, os.path.join(HERE, "p80_standin.py")],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = cls.proc.stdout.readline()
        cls.port = int(line.split()[1])
        cls.game = GreetingEcho(b"\x01\x02GAME")

    @classmethod
    def tearDownClass(cls):
        cls.proc.terminate()
        cls.proc.wait(5)

    def connect(self):
        s = socket.create_connection(("127.0.0.1", self.port), timeout=10)
        self.addCleanup(s.close)
        return s

    def test_forwards_after_the_header_even_in_the_same_packet(self):
        s = self.connect()
        s.sendall(struct.pack("<IIII", 0x663, 8, self.game.port, 0) + b"first")
        self.assertEqual(b"\x01\x02GAME" + b"first", read_exact(s, 11))
        big = bytes(range(256)) * 400
        s.sendall(big)
        self.assertEqual(big, read_exact(s, len(big)))

    def test_refuses_other_first_messages(self):
        for head in (struct.pack("<IIII", 0x664, 8, self.game.port, 0),
                     struct.pack("<IIII", 0x663, 12, self.game.port, 0),
                     struct.pack("<IIII", 0x663, 8, 0, 0),
                     struct.pack("<IIII", 0x80000663, 8, self.game.port, 0)):
            s = self.connect()
            s.sendall(head)
            self.assertEqual(b"", read_exact(s, 1), head.hex())


if __name__ == "__main__":
    unittest.main()
