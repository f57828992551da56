// The chart uses nothing above it.
