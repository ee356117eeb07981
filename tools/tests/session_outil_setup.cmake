# Prepares the folder DIR of the tool session: an installation folder of its own copied from
# the build's (DIST, binaries aside). Saving the assembly saves the generic cutter part the
# session resized, and that part lives in the installation: the session must never rewrite the
# build's installation that the other tests read. Included by session_run.cmake.
file(MAKE_DIRECTORY ${DIR}/Installation)
file(COPY ${DIST}/ DESTINATION ${DIR}/Installation PATTERN bin EXCLUDE)
set(ENV{ARDEL_DIR_INSTALL} ${DIR}/Installation)
# The cutter part as the build installed it, for the check that follows the session.
file(COPY_FILE ${DIST}/VEKOutil/Part/VEKoutilF1.sldprt ${DIR}/VEKoutilF1.installe)
