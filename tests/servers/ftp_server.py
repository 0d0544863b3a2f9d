#!/usr/bin/python3
"""FTP server of the network tests (pyftpdlib), active mode on port 21.

Users, each with a home under ROOT:
  scrivel / scrivel   home ROOT/scrivel, with a wwwroot folder
  nowww / nowww       home ROOT/nowww, without wwwroot (transfers land in the home)

File names arrive as the program sends them (GBK bytes); surrogateescape keeps
those bytes as they are on disk, so a name round-trips whatever its encoding.
"""
import argparse
import logging
import os

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--address", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=21)
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    for user, with_wwwroot in (("scrivel", True), ("nowww", False)):
        home = os.path.join(args.root, user)
        os.makedirs(os.path.join(home, "wwwroot") if with_wwwroot else home, exist_ok=True)
        authorizer.add_user(user, user, home, perm="elradfmwMT")

    class Handler(FTPHandler):
        unicode_errors = "surrogateescape"
        auth_failed_timeout = 0  # tests try wrong passwords; no 3 s penalty

    Handler.authorizer = authorizer
    Handler.banner = "scrivel test ftp"
    logging.basicConfig(level=logging.WARNING)
    server = FTPServer((args.address, args.port), Handler)
    server.serve_forever()


if __name__ == "__main__":
    main()
