#!/usr/bin/env bash
# The package's changelog parses as a Debian changelog and its newest entry is
# the version being built, dated on its release day.
#   changelog_test.sh CHANGELOG VERSION RELEASE_DATE(YYYY-MM-DD)
set -euo pipefail
export LC_ALL=C  # weekday names in English
changelog=$1 version=$2 release_date=$3

status=0
newest=$(dpkg-parsechangelog -l "$changelog" -S Version)
if [ "$newest" != "$version" ]; then
  echo "FAIL: the newest entry of $changelog is $newest, the build is $version" >&2
  status=1
fi
date=$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%F)
if [ "$date" != "$release_date" ]; then
  echo "FAIL: the newest entry of $changelog is dated $date, the release $release_date" >&2
  status=1
fi
# Every entry, not only the newest, must be readable by dpkg (a bad trailer or
# date in an old entry breaks tools that read the whole history).
if ! errors=$(dpkg-parsechangelog -l "$changelog" --all 2>&1 >/dev/null) || [ -n "$errors" ]; then
  echo "FAIL: dpkg-parsechangelog --all: $errors" >&2
  status=1
fi
# lintian refuses a weekday that does not fit the date.
while read -r stamp; do
  read -r weekday day month year _ <<<"$stamp"
  if [ "$(date -u -d "$day $month $year" +%a)," != "$weekday" ]; then
    echo "FAIL: $changelog: the weekday of \"$stamp\" does not fit its date" >&2
    status=1
  fi
done < <(sed -n "s/^ -- .*>  \(.*\)$/\1/p" "$changelog")
exit $status
