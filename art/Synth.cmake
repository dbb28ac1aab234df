# cmake -DSOX=... -DPARAMS=file.sox -DOUT=file.wav -P Synth.cmake
# Synthesises one sound from its parameter file: the sox effects after "sox -n", '#' lines aside.
# -R seeds sox's dither the same way every time, so a sound and the packed store holding it come out
# the same bytes on every build.
file(STRINGS ${PARAMS} lines REGEX "^[^#]")
list(JOIN lines " " effects)
separate_arguments(effects UNIX_COMMAND "${effects}")
execute_process(COMMAND ${SOX} -R -n -r 44100 -b 16 -c 1 ${OUT} ${effects} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "sox could not make ${OUT} from ${PARAMS}")
endif()
