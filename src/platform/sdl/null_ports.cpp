// The SDL ports land with the desktop program.
