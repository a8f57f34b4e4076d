#!/usr/bin/python3
"""Checks which folder may include which, so that a wrong include fails even where it links.

Each rule names the folders (or single headers) that a folder's files may include besides their own
folder, Qt and the standard library. Pages never include the device stack: they speak tasks and
results only.
"""
import pathlib
import re
import sys

DLMS = ["dlms/codec", "dlms/hdlc", "dlms/association", "dlms/services", "dlms/objects", "dlms/client", "dlms/server"]
SETTINGS_RECORD = ["app/appsettings.h", "app/abstractdata.h", "app/xmlsettingshelper.h"]
PAGE_SETTINGS = ["app/krabstractadditionalsettings.h", "app/appsettings.h"]
TASKS = ["dispatch/abstracttask.h", "dispatch/abstractresult.h", "dispatch/taskclear.h", "dispatch/taskproducer.h",
         "dispatch/resulthandler.h", "dispatch/report.h", "dispatch/taskhandler.h", "dispatch/writereport.h",
         "dispatch/unwrittenedits.h"]
READING_RECORDS = ["readings/currentelectricresult.h", "readings/currentenergyreadingsresult.h",
                   "readings/dailyprofileresult.h", "readings/electricalqualityindicatorsresult.h",
                   "readings/energyprofileresult.h", "readings/eventlogresult.h",
                   "readings/profileelectricparametersresult.h", "readings/krprofileelectricparameters.h"]

RULES = {
    "dlms/codec": [],
    "dlms/hdlc": ["dlms/codec"],
    "dlms/association": ["dlms/codec"],
    "dlms/services": ["dlms/codec"],
    "dlms/objects": ["dlms/codec"],
    "dlms/client": ["dlms/codec", "dlms/hdlc", "dlms/association", "dlms/services", "dlms/objects"],
    "dlms/server": ["dlms/codec", "dlms/hdlc", "dlms/association", "dlms/services", "dlms/objects"],
    "link": DLMS[:-1] + SETTINGS_RECORD,
    "files": [],
    "dispatch": ["link"] + DLMS[:-1],
    "widgets": [],
    "meter-settings": ["dispatch", "link"] + DLMS[:-1],
    "readings": ["dispatch", "link", "meter-settings"] + DLMS[:-1] + READING_RECORDS,
    "tariff": ["dispatch", "link", "widgets", "meter-settings"] + DLMS[:-1] + PAGE_SETTINGS,
    "readingpages": TASKS + READING_RECORDS + PAGE_SETTINGS + ["widgets", "meter-settings"],
    "settingspages": TASKS + PAGE_SETTINGS + ["widgets", "meter-settings"],
    "app": None,  # the shell wires everything together
    "sim": DLMS,
    "tools": SETTINGS_RECORD,
}

# Headers of the meter-settings and tariff folders that pages may include: the records and tasks,
# and the tariff schedule files.
PAGE_SAFE = re.compile(r"^(meter-settings|tariff)/.*(result|task|parameters|types|iostream)\.h$")

# The tariff records, tasks and schedule files build on the tasks and the file reader alone, so pages
# can use them.
TARIFF_TYPES = re.compile(r"^tariff/(\w*(result|task|types|iostream)|schedulexmlfile|schedulecheck)\.(h|cpp)$")
TYPES_USE = TASKS + ["files"]

# The editor's tables, delegates and the special-days page edit the records: they use the tariff
# types and the shared widgets, never the container or the device stack.
TARIFF_EDITOR = re.compile(r"^tariff/\w*(delegate|model|widget|combobox|tableview|calendar|controls)\.(h|cpp)$")
EDITOR_USES = ["widgets"]

# The tariff page and its write dialog: tasks, results and the editor, never the container.
TARIFF_PAGE = re.compile(r"^tariff/(krcompletetariffschedulewidget|krwritetariffscheduledialog)\.(h|cpp)$")
PAGE_USES = TASKS + PAGE_SETTINGS + ["widgets"]

include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    parts = path.split("/")
    return "/".join(parts[:2]) if parts[0] == "dlms" else parts[0]


def allowed(rule, header):
    return any(header == entry or header.startswith(entry + "/") for entry in rule)


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    faults = []
    tops = sorted({folder.split("/")[0] for folder in RULES})
    for source in sorted(path for top in tops for path in (root / top).rglob("*")):
        if source.suffix not in (".h", ".cpp") or not source.is_file():
            continue
        relative = source.relative_to(root).as_posix()
        folder = folder_of(relative)
        if folder not in RULES or RULES[folder] is None:
            continue
        for header in include.findall(source.read_text(encoding="utf-8", errors="replace")):
            if "/" not in header:
                continue  # the folder's own header, generated files, ui forms
            target = folder_of(header)
            if TARIFF_PAGE.match(relative):
                if not (allowed(PAGE_USES, header) or TARIFF_TYPES.match(header) or TARIFF_EDITOR.match(header)
                        or TARIFF_PAGE.match(header)):
                    faults.append(f"{relative}: includes {header}")
                continue
            if TARIFF_EDITOR.match(relative):
                if not (allowed(EDITOR_USES, header) or TARIFF_TYPES.match(header) or TARIFF_EDITOR.match(header)):
                    faults.append(f"{relative}: includes {header}")
                continue
            if TARIFF_TYPES.match(relative):
                if not (allowed(TYPES_USE, header) or TARIFF_TYPES.match(header)):
                    faults.append(f"{relative}: includes {header}")
                continue
            if target == folder or target not in RULES:
                continue
            rule = RULES[folder]
            if folder in ("readingpages", "settingspages") and target in ("meter-settings", "tariff"):
                ok = bool(PAGE_SAFE.match(header))
            else:
                ok = allowed(rule, header)
            if not ok:
                faults.append(f"{relative}: includes {header}")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} wrong includes")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
