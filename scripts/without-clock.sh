#!/bin/sh
# Prints a kestrel-design report with its clock values blanked, for comparing the reports of runs
# that must agree but for when they ran.
# usage: scripts/without-clock.sh REPORT
exec sed -E 's/^(Creation Time|Time Started|Time Finished)\t.*$/\1\tTIME/' "$1"
