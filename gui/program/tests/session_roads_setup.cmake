# Prepares the folder DIR of a phase-road session: an installation folder of its own (the data
# DATA and an empty "Mirel/"). Included by session_run.cmake.
file(MAKE_DIRECTORY ${DIR}/Installation/Mirel)
file(COPY ${DATA}/ DESTINATION ${DIR}/Installation)
set(ENV{ARDEL_DIR_INSTALL} ${DIR}/Installation)
