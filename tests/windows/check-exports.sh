#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails unless the DLL exports each function of gbp.h by its plain C name, and its import
# library exists.
# usage: check-exports.sh OBJDUMP GBP_DLL IMPORT_LIBRARY
set -euo pipefail
objdump=$1 dll=$2 implib=$3
exports=$("$objdump" -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p')
status=0
for name in InitGBPMode InitGBPModeOnDevice ReadNVMFile ClearNVMFile WriteNVMFile EndGBPMode \
    GBPLastErrorText GetNVMFileLength GBPSetProgressHandler; do
    grep -qE "\] $name\$" <<<"$exports" || { echo "gbp.dll does not export $name" >&2; status=1; }
done
[ -s "$implib" ] || { echo "no import library $implib" >&2; status=1; }
echo "$exports"
exit $status
