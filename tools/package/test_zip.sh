#!/usr/bin/env bash
# The Windows release as one zip, made by CPack from a Windows build's
# release folder, listed, and compared with that folder: every file (and the
# empty override folder) at the same place with the same bytes.
#   tools/package/test_zip.sh WINDOWS_BUILD_DIR
set -uo pipefail
build=$(realpath "$1")
release=$build/release
[ -f "$release/tarnwick.exe" ] || { echo "no release folder in $build"; exit 1; }
rm -f "$build"/package/tarnwick-*-win64.zip
(cd "$build" && timeout 600 cpack -G ZIP >"$build/package.cpack.log" 2>&1) || {
  cat "$build/package.cpack.log"
  echo "FAIL: cpack did not make the zip"
  exit 1
}
zip=$(ls "$build"/package/tarnwick-*-win64.zip)
echo "$zip ($(stat -c %s "$zip") bytes)"
python3 - "$zip" "$release" <<'PY'
import hashlib, os, sys, zipfile
zip_path, release = sys.argv[1:]
top = os.path.basename(zip_path)[: -len(".zip")] + "/"
with zipfile.ZipFile(zip_path) as z:
    listed = {}
    for info in z.infolist():
        print(f"{info.file_size:>10}  {info.filename}")
        if not info.filename.startswith(top):
            sys.exit(f"FAIL: {info.filename} is outside the zip's folder {top}")
        listed[info.filename[len(top):]] = None if info.is_dir() else hashlib.sha256(z.read(info)).hexdigest()
expected = {}
for folder, dirs, files in os.walk(release):
    rel = os.path.relpath(folder, release)
    for d in dirs:
        expected[os.path.normpath(os.path.join(rel, d)) + "/"] = None
    for f in files:
        with open(os.path.join(folder, f), "rb") as data:
            expected[os.path.normpath(os.path.join(rel, f))] = hashlib.sha256(data.read()).hexdigest()
# A folder that holds files need not be listed by itself.
missing = [n for n in expected if n not in listed and not (n.endswith("/") and any(m.startswith(n) for m in listed))]
extra = [n for n in listed if n not in expected]
differ = [n for n in expected if n in listed and listed[n] != expected[n]]
for what, names in (("missing from the zip", missing), ("not in the release folder", extra), ("differs", differ)):
    for n in names:
        print(f"FAIL: {n} {what}")
if missing or extra or differ:
    sys.exit(1)
print(f"{os.path.basename(zip_path)}: the release folder's {sum(1 for v in expected.values() if v)} files, whole")
PY
