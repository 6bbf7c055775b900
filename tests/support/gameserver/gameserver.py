#!/usr/bin/python3
"""A game server of our own for the client's tests; see server/app.py for the command line."""
import sys

from server.app import main

if __name__ == "__main__":
    sys.exit(main())
