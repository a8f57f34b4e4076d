#!/usr/bin/python3
"""Plants includes in a scratch tree and checks that tests/layering.py refuses the wrong ones."""
import contextlib
import io
import pathlib
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import layering  # noqa: E402

# (file, the header it includes, whether the include is wrong)
CASES = [
    ("readings/krx.cpp", "readingpages/krreadingpage.h", True),
    ("readings/profileelectricparametersresult.h", "readingpages/krprofileelectricparameters.h", True),
    ("readings/krx.cpp", "readings/krprofileelectricparameters.h", False),
    ("readingpages/krx.cpp", "readings/profileelectricparametersresult.h", False),
    ("readingpages/krx.cpp", "link/orlitdlmsdevice.h", True),
    ("settingspages/krx.cpp", "meter-settings/krdatetime.h", True),
    ("settingspages/krx.cpp", "meter-settings/datetimeresult.h", False),
    ("dlms/codec/x.cpp", "dlms/hdlc/hdlcframe.h", True),
    ("tariff/krcompletetariffschedulewidget.cpp", "tariff/krtariffschedule.h", True),
    ("tariff/schedulexmlfile.cpp", "files/filemode.h", False),
    ("files/filemode.cpp", "link/tracefile.h", True),
    ("tariff/schedulexmlfile.cpp", "files/regularfile.h", False),
    ("files/x.cpp", "dispatch/abstracttask.h", True),
]


def faults_for(relative, header):
    with tempfile.TemporaryDirectory() as scratch:
        source = pathlib.Path(scratch) / relative
        source.parent.mkdir(parents=True)
        source.write_text(f'#include "{header}"\n', encoding="utf-8")
        sys.argv = ["layering.py", scratch]
        with contextlib.redirect_stdout(io.StringIO()):
            return layering.main()


def main():
    wrong = [(f, h, bad) for f, h, bad in CASES if bool(faults_for(f, h)) != bad]
    for relative, header, bad in wrong:
        print(f"{relative} including {header}: expected {'a fault' if bad else 'no fault'}")
    print(f"{len(CASES) - len(wrong)} passed, {len(wrong)} failed")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
