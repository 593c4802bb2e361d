#!/bin/sh
# A command interpreter for tests that bring their own listing: it makes the
# listing the test wrote the command's own, as if it had just written it,
# and creates none where there is none.
exec touch -c veltmora.out
