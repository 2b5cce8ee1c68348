#!/usr/bin/env bash
# Renders the frame pictures into a scratch directory and compares them byte
# for byte with the committed ones, which must be the same set of files.
#
# usage: rerender_matches.sh RENDER_SCRIPT ENCODER COMMITTED_DIR
set -euo pipefail
render_script=$1
encoder=$2
committed_dir=$3

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$render_script" --output "$scratch" --encoder "$encoder"

status=0
for fresh in "$scratch"/Image*.jpg; do
    name=$(basename "$fresh")
    if ! cmp -s "$fresh" "$committed_dir/$name"; then
        echo "$name differs from a fresh render: run tools/frames/render and commit the result" >&2
        status=1
    fi
done
for committed in "$committed_dir"/Image*.jpg; do
    name=$(basename "$committed")
    if [[ ! -e "$scratch/$name" ]]; then
        echo "$name is no longer rendered: remove it" >&2
        status=1
    fi
done
exit $status
