#!/bin/sh
# Runs a test with an /etc/resolv.conf of its own, in a mount namespace of
# its own: one name server, at 127.0.0.153, which the test itself plays (and
# which never answers), three seconds a query. Where no namespace can be
# made (not root, or no unshare), the test runs as it is and skips itself.
conf=$(mktemp) || exit 1
printf 'nameserver 127.0.0.153\noptions timeout:3 attempts:1\n' > "$conf"
if [ "$(id -u)" = 0 ] && unshare -m --propagation private true 2>/dev/null; then
  exec unshare -m --propagation private sh -c \
    'mount --bind "$1" /etc/resolv.conf && rm -f "$1" && shift && exec "$@"' sh "$conf" "$@"
fi
rm -f "$conf"
exec "$@"
