#!/bin/sh
# A real host brings no C++ runtime: the plug-in's DLL imports only the
# system's own libraries and the host's. Usage: check_dll_imports.sh OBJDUMP DLL
set -eu
expected="KERNEL32.dll msvcrt.dll standin.dll"
actual=$("$1" -p "$2" | sed -n 's/^[[:space:]]*DLL Name: //p' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
if [ "$actual" != "$expected" ]; then
  echo "the DLL imports other libraries than $expected: $actual"
  exit 1
fi
echo "imports ok"
