#!/usr/bin/env bash
# Runs a program-test script in a fresh temporary working directory, removed afterwards.
set -u
script=$1; shift
work=$(mktemp -d "${TMPDIR:-/tmp}/progtest.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
bash "$script" "$@" </dev/null
