# Lays out the folder of the tool session: the host session's folder, plus an installation
# folder of its own copied from the build's (binaries aside). Saving the assembly saves the
# generic cutter part the session resized, and that part lives in the installation: the
# session must never rewrite the build's installation that the other tests read.
include(${CMAKE_CURRENT_LIST_DIR}/../../outside/host/tests/session_setup.cmake)
file(MAKE_DIRECTORY ${DST}/Installation)
file(COPY ${DIST}/ DESTINATION ${DST}/Installation PATTERN bin EXCLUDE)
# The cutter part as the build installed it, for the check that follows the session.
file(COPY_FILE ${DIST}/VEKOutil/Part/VEKoutilF1.sldprt ${DST}/VEKoutilF1.installe)
