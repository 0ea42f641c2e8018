#!/bin/sh
# Fails when any source outside the platform layer includes an SDL header.
root="${1:-.}"
cd "$root" || exit 2
found=$(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]SDL' \
  --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.cc' \
  --exclude-dir=platform --exclude-dir=build --exclude-dir='build-*' --exclude-dir=.git . )
if [ -n "$found" ]; then
  echo "SDL included outside platform/:"
  echo "$found"
  exit 1
fi
echo "no SDL outside platform/"
