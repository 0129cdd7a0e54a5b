#!/usr/bin/env bash
# Adds Debian's bookworm-backports suite to the Debian archive source that apt
# already uses (a deb822 .sources file or a one-line sources.list), and nothing
# else. Safe to run twice.
set -euo pipefail
if grep -rqs 'bookworm-backports' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  exit 0
fi
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  if grep -Eq '^Suites:.*\bbookworm\b' "$f" && grep -Eq '^URIs:.*/debian/?$' "$f"; then
    # Only the stanza whose URI is the main archive gets the suite.
    awk '
      /^URIs:/ { main = ($0 ~ /\/debian\/?$/) }
      /^Suites:/ && main && $0 !~ /bookworm-backports/ { $0 = $0 " bookworm-backports" }
      /^$/ { main = 0 }
      { print }' "$f" >"$f.new"
    mv "$f.new" "$f"
    exit 0
  fi
done
if [ -f /etc/apt/sources.list ]; then
  uri=$(awk '$1 == "deb" && $3 == "bookworm" { print $2; exit }' /etc/apt/sources.list)
  if [ -n "$uri" ]; then
    echo "deb $uri bookworm-backports main" >>/etc/apt/sources.list
    exit 0
  fi
fi
echo "backports: no Debian bookworm source found to add bookworm-backports to" >&2
exit 1
