#!/bin/sh
# Runs a command on the X server of DISPLAY under the openbox window manager, so windows are
# framed, placed and maximised as on a desktop. Openbox touches the ready file once it runs.
ready="$(mktemp -u)"
openbox --sm-disable --startup "touch $ready" >/dev/null 2>&1 &
manager=$!
waited=0
while [ ! -e "$ready" ]; do
    if ! kill -0 "$manager" 2>/dev/null || [ "$waited" -ge 600 ]; then
        echo "the window manager openbox did not start" >&2
        exit 1
    fi
    sleep 0.05
    waited=$((waited + 1))
done
rm -f "$ready"
"$@"
status=$?
kill "$manager" 2>/dev/null
wait "$manager" 2>/dev/null
exit $status
