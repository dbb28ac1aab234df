#!/bin/sh
# Runs a command that must refuse: exit code 1 and exactly one error line, which says $1.
says=$1
shift
out=$("$@" 2>&1)
code=$?
printf '%s\n' "$out"
[ "$code" -eq 1 ] || { echo "expected exit code 1, got $code" >&2; exit 1; }
[ "$(printf '%s\n' "$out" | grep -c '\[error\]')" -eq 1 ] || { echo "expected one error line" >&2; exit 1; }
printf '%s\n' "$out" | grep -qF "$says" || { echo "expected the error to say: $says" >&2; exit 1; }
