"""A module the generators import, not a program: run, it would write a file
that is not shipped."""
import os

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "helper.ini"), "w") as f:
    f.write("ran\n")
