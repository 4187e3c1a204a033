#!/usr/bin/env python3
"""What the report tests learn from the consumers' side, printed as JSON.

  junit FILE     the suites and cases as python3-junitparser reads them
  colours FILE   the number of distinct colours in a PNG screenshot (a blank page has one)
  requests FILE  the URLs that a page asked for, from a Chromium net log (the browser's own
                 background requests, which have no initiating origin, are not the page's)
"""
import json
import struct
import sys
import zlib


def junit(path):
    from junitparser import JUnitXml, Failure, Skipped, Error
    xml = JUnitXml.fromfile(path)
    suites = []
    for suite in xml:
        cases = []
        for case in suite:
            kinds = [type(r).__name__.lower() for r in case.result]
            cases.append({"classname": case.classname, "name": case.name, "result": kinds[0] if kinds else "passed"})
        properties = {p.name: p.value for p in suite.properties()}
        suites.append({"name": suite.name, "tests": suite.tests, "failures": suite.failures,
                       "skipped": suite.skipped, "errors": suite.errors, "properties": properties, "cases": cases})
    return {"suites": suites}


def colours(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG")
    pos, idat, width, height, depth, kind = 8, b"", 0, 0, 0, 0
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", body[:10])
        elif tag == b"IDAT":
            idat += body
        pos += 12 + length
    if depth != 8 or kind not in (2, 6):
        raise SystemExit("unexpected PNG layout")
    channels = 3 if kind == 2 else 4
    stride = width * channels
    raw = zlib.decompress(idat)
    previous = bytearray(stride)
    seen = set()
    for row in range(height):
        start = row * (stride + 1)
        kind_of_filter = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind_of_filter == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind_of_filter == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind_of_filter == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind_of_filter == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        for x in range(0, stride, channels * 4):
            seen.add(bytes(line[x:x + 3]))
        previous = line
    return {"width": width, "height": height, "colours": len(seen)}


def requests(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        log = json.load(f)
    names = {value: name for name, value in log["constants"]["logEventTypes"].items()}
    urls = []
    for event in log.get("events", []):
        if names.get(event.get("type")) != "URL_REQUEST_START_JOB":
            continue
        params = event.get("params", {})
        if params.get("initiator", "not an origin") == "not an origin":
            continue
        urls.append(params.get("url", ""))
    return {"requests": urls}


if __name__ == "__main__":
    command, path = sys.argv[1], sys.argv[2]
    print(json.dumps({"junit": junit, "colours": colours, "requests": requests}[command](path)))
