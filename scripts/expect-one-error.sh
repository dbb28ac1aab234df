#!/bin/sh
# Runs a command that meets bad input: it must end with exit code $1 and print exactly one error
# line, which says $2. An error line is one that matches $ERROR_LINE ("[error]" unless given).
code_wanted=$1
says=$2
shift 2
out=$("$@" 2>&1)
code=$?
printf '%s\n' "$out"
[ "$code" -eq "$code_wanted" ] || { echo "expected exit code $code_wanted, got $code" >&2; exit 1; }
[ "$(printf '%s\n' "$out" | grep -c "${ERROR_LINE:-\[error\]}")" -eq 1 ] || { echo "expected one error line" >&2; exit 1; }
printf '%s\n' "$out" | grep -qF "$says" || { echo "expected the error to say: $says" >&2; exit 1; }
