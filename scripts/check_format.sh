#!/usr/bin/env bash
# Fails, naming the files, when a C++ source of the tree is not as .clang-format lays it out.
# Usage: check_format.sh ROOT [CLANG_FORMAT]
set -euo pipefail
root=$1
tool=${2:-clang-format}
cd "$root"
unformatted=()
while IFS= read -r -d '' file; do
  if ! "$tool" --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
    unformatted+=("$file")
  fi
done < <(find . \( -path ./build -o -path './build-*' -o -path ./.git \) -prune -o \
              -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ ${#unformatted[@]} -ne 0 ]; then
  printf '%s is not formatted as .clang-format says (run: clang-format -i FILE)\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "every C++ source is formatted"
