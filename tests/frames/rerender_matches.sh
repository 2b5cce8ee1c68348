#!/usr/bin/env bash
# Renders the frame pictures into a scratch directory and compares them byte
# for byte with the committed ones.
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
for number in $(seq 1 18); do
    if ! cmp -s "$scratch/Image$number.jpg" "$committed_dir/Image$number.jpg"; then
        echo "Image$number.jpg differs from a fresh render: run tools/frames/render and commit the result" >&2
        status=1
    fi
done
exit $status
