#!/usr/bin/python3
"""Servers that misbehave the ways a real network does, for the fault tests.

A test starts one of its own (ports chosen by the system) and reads where
they listen from the first two lines of standard output:
  http <port>
  ftp <port>
It ends with the test (stdin closed) or when killed.

HTTP paths (each <case>/soft.ini, as the update check asks for it):
  /silent/       takes the request, never answers
  /status500/    500 with a body that reads like a description file
  /redirect/     302 back to itself, for ever
  /cut/          says 1000 bytes, sends a description file of fewer, closes
  /huge/         1 GB of body after a description file
  /trickle/      a description file, one byte every --pause seconds
  /ok/           a whole description file, gengxin=1

FTP (pyftpdlib, active mode): user scrivel / scrivel, home --ftp-root with a
wwwroot folder; every download trickles one byte every --pause seconds.
"""
import argparse
import http.server
import logging
import os
import socketserver
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import ThreadedFTPServer

SOFT_INI = b"[set]\r\ngengxin=1\r\n"


def http_handler(pause):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, format, *args):
            pass

        def head(self, status, length, extra=()):
            self.send_response(status)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(length))
            self.send_header("Connection", "close")
            for name, value in extra:
                self.send_header(name, value)
            self.end_headers()

        def do_GET(self):
            case = self.path.strip("/").split("/")[0]
            self.close_connection = True
            try:
                if case == "silent":
                    time.sleep(3600)
                elif case == "status500":
                    self.head(500, len(SOFT_INI))
                    self.wfile.write(SOFT_INI)
                elif case == "redirect":
                    body = b"moved"
                    self.head(302, len(body), [("Location", self.path)])
                    self.wfile.write(body)
                elif case == "cut":
                    self.head(200, 1000)
                    self.wfile.write(SOFT_INI)
                elif case == "huge":
                    self.head(200, 1 << 30)
                    self.wfile.write(SOFT_INI)
                    block = b"x" * (1 << 20)
                    for _ in range(1024):
                        self.wfile.write(block)
                elif case == "trickle":
                    self.head(200, len(SOFT_INI))
                    for i in range(len(SOFT_INI)):
                        self.wfile.write(SOFT_INI[i:i + 1])
                        self.wfile.flush()
                        time.sleep(pause)
                elif case == "ok":
                    self.head(200, len(SOFT_INI))
                    self.wfile.write(SOFT_INI)
                else:
                    self.head(404, 0)
            except (BrokenPipeError, ConnectionResetError):
                pass

    return Handler


class HttpServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


class TrickleProducer:
    """A file's bytes one at a time, each after a pause."""

    def __init__(self, file, pause):
        self.file = file
        self.pause = pause

    def more(self):
        time.sleep(self.pause)
        return self.file.read(1)


def ftp_server(root, pause):
    home = os.path.join(root, "scrivel")
    os.makedirs(os.path.join(home, "wwwroot"), exist_ok=True)
    authorizer = DummyAuthorizer()
    authorizer.add_user("scrivel", "scrivel", home, perm="elradfmwMT")

    class Handler(FTPHandler):
        use_sendfile = False
        auth_failed_timeout = 0

        def ftp_RETR(self, file):
            try:
                fd = self.run_as_current_user(self.fs.open, file, "rb")
            except OSError as err:
                self.respond("550 %s." % err.strerror)
                return None
            self.push_dtp_data(TrickleProducer(fd, pause), isproducer=True, file=fd, cmd="RETR")
            return file

    Handler.authorizer = authorizer
    # One thread a connection: a pause holds up that connection only.
    return ThreadedFTPServer(("127.0.0.1", 0), Handler)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ftp-root", required=True)
    parser.add_argument("--pause", type=float, default=20.0)
    args = parser.parse_args()
    logging.basicConfig(level=logging.WARNING)

    web = HttpServer(("127.0.0.1", 0), http_handler(args.pause))
    ftp = ftp_server(args.ftp_root, args.pause)
    threading.Thread(target=web.serve_forever, daemon=True).start()
    threading.Thread(target=ftp.serve_forever, daemon=True).start()
    print("http %d" % web.server_address[1])
    print("ftp %d" % ftp.address[1])
    sys.stdout.flush()
    # Ends with the test that started it.
    sys.stdin.read()


if __name__ == "__main__":
    main()
