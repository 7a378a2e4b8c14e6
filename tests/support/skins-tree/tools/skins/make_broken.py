#!/usr/bin/env python3
"""Stops before it writes anything."""

if __name__ == "__main__":
    raise SystemExit("no template JXGUIMissing")
