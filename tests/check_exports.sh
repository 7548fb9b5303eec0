#!/bin/sh
# The plug-in exports exactly the host's entry points and nothing else.
set -eu
expected="GetOperatorInfo
OperatorAction
lumoria2CollageHasAnim
lumoria2CollageHasFades
lumoria2DoPhoto
lumoria2GetFinalCameraPath
lumoria2GetFinalCollage
lumoria2GetFinalField
lumoria2GetImageNew
lumoria2Version"
case "$1" in
  # A Windows DLL: the names of its export table, as the loader finds them
  # (an undecorated name has no @N suffix to strip, so none is).
  *.dll) actual=$(${OBJDUMP:-objdump} -p "$1" |
           awk '/^\[Ordinal\/Name Pointer\] Table/ {t = 1; next} t && /^\t\[/ {print $NF; next} t {t = 0}' |
           LC_ALL=C sort) ;;
  *) actual=$(nm -D --defined-only "$1" | awk '{print $3}' | sed 's/@.*//' | LC_ALL=C sort) ;;
esac
if [ "$actual" != "$expected" ]; then
  echo "exported symbols differ from the expected ten:"
  echo "$actual"
  exit 1
fi
echo "exports ok"
