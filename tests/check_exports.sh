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
actual=$(nm -D --defined-only "$1" | awk '{print $3}' | sed 's/@.*//' | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
  echo "exported symbols differ from the expected ten:"
  echo "$actual"
  exit 1
fi
echo "exports ok"
