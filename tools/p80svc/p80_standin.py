#!/usr/bin/env python3
"""Stand-in for the port-80 service: a connection starts with message 0x663 (short header,
length 8: the game port, then a companion word, all 32-bit little-endian); the service
connects to that port on the game host and forwards everything else both ways.

    p80_standin.py [--port N] [--game-host 127.0.0.1]

Prints "PORT <n>" once listening (port 0 picks a free one). A first message that is not
0x663 with length 8, or a game port outside 1-65535, closes the connection.
"""
import argparse
import socket
import struct
import sys
import threading

HEADER = struct.Struct("<IIII")  # id, length, game port, companion
P80_HEADER_ID = 0x663


def read_exact(sock, count):
    data = b""
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            return None
        data += chunk
    return data


def pump(src, dst):
    try:
        while True:
            data = src.recv(65536)
            if not data:
                break
            dst.sendall(data)
    except OSError:
        pass
    finally:
        for s, how in ((dst, socket.SHUT_WR), (src, socket.SHUT_RD)):
            try:
                s.shutdown(how)
            except OSError:
                pass


def serve_one(client, game_host, log):
    with client:
        head = read_exact(client, HEADER.size)
        if head is None:
            log("closed before the header")
            return
        msg_id, length, game_port, companion = HEADER.unpack(head)
        if msg_id != P80_HEADER_ID or length != 8 or not 0 < game_port < 65536:
            log("refused: id 0x%X length %d port %d" % (msg_id, length, game_port))
            return
        try:
            game = socket.create_connection((game_host, game_port), timeout=10)
        except OSError as e:
            log("game port %d unreachable: %s" % (game_port, e))
            return
        game.settimeout(None)
        log("forward to %s:%d (companion %d)" % (game_host, game_port, companion))
        with game:
            back = threading.Thread(target=pump, args=(game, client), daemon=True)
            back.start()
            pump(client, game)
            back.join()


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--game-host", default="127.0.0.1")
    args = parser.parse_args(argv)
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", args.port))
    listener.listen(16)
    print("PORT %d" % listener.getsockname()[1], flush=True)

    def log(text):
        print(text, file=sys.stderr, flush=True)

    while True:
        client, _ = listener.accept()
        threading.Thread(target=serve_one, args=(client, args.game_host, log), daemon=True).start()


if __name__ == "__main__":
    try:
        main(sys.argv[1:])
    except KeyboardInterrupt:
        pass
