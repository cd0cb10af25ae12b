#!/usr/bin/env bash
# The changelog's check (packaging/changelog_check.cmake) on changelogs of two versions: it
# passes only when the newest entry, the first, is the project's version of its day.
#
#   changelog_check_test.sh CHECK_SCRIPT
#
# Exit status 0 passed, 1 failed.
set -uo pipefail

check=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/daxo-changelog.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

cat >"$work/changelog" <<'LOG'
daxo (1.1.0) unstable; urgency=medium

  * The second version.

 -- The DAXO developers <maintainers@daxo.example.org>  Fri, 1 Jan 2027 00:00:00 +0000

daxo (1.0.0) unstable; urgency=medium

  * The first version.

 -- The DAXO developers <maintainers@daxo.example.org>  Thu, 24 Dec 2026 00:00:00 +0000
LOG

# expect STATUS VERSION DATE: the check of the project's VERSION and DATE ends with STATUS.
expect() {
    local status=0
    cmake -DDAXO_CHANGELOG="$work/changelog" -DDAXO_VERSION="$2" -DDAXO_DATE="$3" -P "$check" \
        >"$work/out" 2>&1 || status=1
    if ((status != $1)); then
        echo "FAIL: version $2 of '$3': status $status: $(cat "$work/out")" >&2
        failures=$((failures + 1))
    fi
}

expect 0 1.1.0 "Fri, 1 Jan 2027 00:00:00 +0000"
expect 1 1.0.0 "Thu, 24 Dec 2026 00:00:00 +0000"  # an older entry
expect 1 1.2.0 "Fri, 1 Jan 2027 00:00:00 +0000"   # a new version without its entry
expect 1 1.1.0 "Thu, 24 Dec 2026 00:00:00 +0000"  # the newest entry's day is another
expect 1 1.1 "Fri, 1 Jan 2027 00:00:00 +0000"     # not the whole version
grep -q "add the version's entry" "$work/out" || {
    echo "FAIL: the message does not say what to do: $(cat "$work/out")" >&2
    failures=$((failures + 1))
}

((failures == 0)) || exit 1
echo "passed"
