#!/usr/bin/env bash
# The layers' includes point down only: the method uses the distribution library; the file formats use the
# method; the casework (what every front end does with a case) uses both; brindle-cli, the browser page and
# the R package use the casework and never each other's folders or Qt's. Fails naming each include that points the
# wrong way.
# Usage: layers_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
status=0

# check FOLDER ALLOWED: every project include in FOLDER's sources begins with one of ALLOWED's alternatives.
check() {
  local folder=$1 allowed=$2
  while IFS= read -r line; do
    echo "$line: $folder/ may include only $allowed" >&2
    status=1
  done < <(grep -Hn '^#include "' "$folder"/*.h "$folder"/*.cpp 2>/dev/null |
           grep -Ev "#include \"($allowed)" || true)
}

check distrib 'distrib/'
check method 'method/|distrib/'
check formats 'formats/|method/|distrib/'
check casework 'casework/|formats/|method/|distrib/'
check web 'casework/|formats/|method/|distrib/'
check r/src 'cpp11|casework/|formats/|method/|distrib/'
check cli 'cli/|casework/|formats/|method/|distrib/|chart/chart_module_loader\.h|chart/chart_format\.h'
exit $status
