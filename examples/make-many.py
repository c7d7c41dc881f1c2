#!/usr/bin/env python3
"""Writes an invoice file of N invoices (default 1000), each the sample invoice with its own
serial number, to standard output:  python3 examples/make-many.py 1000 > many.json
The sample's supplier number 111-11-11111 fails the registration number's check digit; the
invoices written here carry 111-11-11119, which passes it, so they print without warnings."""
import json
import os
import sys

count = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "sample.json"), encoding="utf-8") as f:
    invoice = json.load(f)["invoices"][0]
invoices = []
for n in range(1, count + 1):
    one = dict(invoice)
    one["serial"] = "2003%08d" % n
    one["supplier"] = dict(invoice["supplier"], registration="111-11-11119")
    invoices.append(one)
json.dump({"stamp": os.path.join(here, "..", "Stamp.bmp"), "invoices": invoices}, sys.stdout, ensure_ascii=False, indent=1)
sys.stdout.write("\n")
