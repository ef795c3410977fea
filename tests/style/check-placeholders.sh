#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails, naming the lines, when a file of the checkout names a placeholder domain (example
# dot org, com or net): an address or ID nobody can reach or stand behind.
set -euo pipefail
pattern='example\.(org|com|net)'
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    found=$(git grep -nIiE "$pattern" -- . || true)
else
    found=$(grep -rnIiE "$pattern" --exclude-dir='build*' --exclude-dir=.git . || true)
fi
if [ -n "$found" ]; then
    echo "Placeholder addresses:" >&2
    echo "$found" >&2
    exit 1
fi
echo "no placeholder address"
