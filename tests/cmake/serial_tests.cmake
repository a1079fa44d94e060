# Read by ctest after the discovered tests: tests that measure against the wall clock run
# alone, so that the rest of a parallel run cannot starve them of the processor.
set_tests_properties(AudioDevice.TheSongIsHeardOnTimeFromStartMovingAndAOneShotSoundsOverIt
                     AudioDevice.AFrameThirtyMillisecondsLateLeavesNoGapInTheSound
                     WindowGameStart.WithoutADisplayTheWindowGameAndAWindowedLevelStopWithOneLine
                     PROPERTIES RUN_SERIAL TRUE)
