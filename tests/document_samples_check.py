#!/usr/bin/env python3
"""document_samples_check.py RUNS_DIR DOCUMENT...: passes when every sample run in the documents
is a real run of the demo.

A sample is a line "C:\\> korvane ARGS" in a fenced block of a document, and its output is the
lines below it up to the next "C:\\>" line or the end of the block. RUNS_DIR holds the demo's
runs of the tool (tools/demo.sh BUILD_DIR RUNS_DIR): N.args, the arguments one a line, and N.out,
the output. A sample matches a run with the same arguments and the same output, whatever the
times in the backups' names and, in a CSV table, whatever the computer, the user and the time
(YYYY-MM-DDTHH:MM:SSZ) that each row names; and the backups that a document's delete runs make
carry times later than those of its earlier delete runs, as real runs one after the other would.
A table's byte order mark, which shows as nothing, stands as "<BOM>" in a document.
"""
import csv
import difflib
import io
import pathlib
import re
import sys

STAMP = re.compile(r"(-KorvaneBackup-)(\d{4}-\d\d-\d\d-\d\d:\d\d:\d\d)")
NEW_BACKUP = re.compile(r"^Profile backed up to .*-KorvaneBackup-(\S+)$")
PROMPT = "C:\\> "
BOM = "\ufeff"
CSV_HEADER = "Profile,Account,Tag,Outcome,Value,Code,Backup,Computer,User,Time,Version"
UTC_TIME = re.compile(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ")


def trimmed(lines):
    while lines and lines[-1] == "":
        lines = lines[:-1]
    return lines


def samples(text):
    """(line number, arguments, output lines) of every sample in a document."""
    found, block, current = [], False, None
    for number, line in enumerate(text.split("\n"), 1):
        if line.startswith("```"):
            block = not block
            current = None
            continue
        if not block:
            continue
        if line.startswith(PROMPT):
            command = line[len(PROMPT):].split()
            current = None
            if command and command[0] == "korvane":
                current = (number, command[1:], [])
                found.append(current)
        elif current is not None:
            current[2].append(line)
    return [(number, args, trimmed(output)) for number, args, output in found]


def runs(folder):
    result = []
    for args_file in sorted(folder.glob("*.args"), key=lambda p: int(p.stem)):
        args = args_file.read_text().split("\n")[:-1]
        output = args_file.with_suffix(".out").read_text(encoding="utf-8", errors="surrogateescape")
        output = trimmed(output.split("\n"))
        if output and output[0].startswith(BOM):
            output[0] = "<BOM>" + output[0][len(BOM):]
        result.append((args, output))
    return result


def csv_field(text):
    """A field quoted by the tool's rule."""
    if re.search(r'[,"\r\n]', text) or re.match(r"[ \t]|.*[ \t]$", text, re.S):
        return '"' + text.replace('"', '""') + '"'
    return text


def without_identity(lines):
    """A table's lines with each row's computer, user and time as "<computer>", "<user>" and
    "<time>" (a time of another form kept, so that it shows); other lines as they are."""
    if not lines or lines[0] not in (CSV_HEADER, "<BOM>" + CSV_HEADER):
        return lines
    try:
        rows = list(csv.reader(io.StringIO("\n".join(lines[1:]), newline=""), strict=True))
    except csv.Error:
        return lines
    result = [lines[0]]
    for row in rows:
        if len(row) == 11:
            row[7:9] = ["<computer>", "<user>"]
            if UTC_TIME.fullmatch(row[9]):
                row[9] = "<time>"
        result += ",".join(csv_field(field) for field in row).split("\n")
    return result


def comparable(lines):
    return without_identity([STAMP.sub(r"\1<date>-<time>", line) for line in lines])


def check(document, demo_runs):
    failures = []
    doc_samples = samples(document.read_text(encoding="utf-8"))
    if not doc_samples:
        return [f"{document}: no sample run found"]
    latest = ""  # the latest backup time of the document's earlier delete runs
    for number, args, output in doc_samples:
        where = f"{document}:{number}: korvane {' '.join(args)}"
        same_args = [out for run_args, out in demo_runs if run_args == args]
        if not same_args:
            failures.append(f"{where}: the demo has no such run")
        elif comparable(output) not in [comparable(out) for out in same_args]:
            nearest = max(same_args, key=lambda out: difflib.SequenceMatcher(
                None, comparable(out), comparable(output)).ratio())
            diff = difflib.unified_diff(comparable(nearest), comparable(output), "the demo's run",
                                        "the sample", lineterm="")
            failures.append(f"{where}: not the demo's output\n" + "\n".join(diff))
        stamps = [m.group(1) for m in map(NEW_BACKUP.match, output) if m]
        if stamps and min(stamps) <= latest:
            failures.append(f"{where}: a new backup's time {min(stamps)} is not after {latest}, "
                            "the time of an earlier run's backup")
        latest = max([latest] + stamps)
    if not failures:
        print(f"samples: {document.name}: {len(doc_samples)} sample runs are the demo's output")
    return failures


def main():
    demo_runs = runs(pathlib.Path(sys.argv[1]))
    if not demo_runs:
        print(f"no runs of the demo in {sys.argv[1]}")
        return 1
    failures = [f for document in sys.argv[2:] for f in check(pathlib.Path(document), demo_runs)]
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
