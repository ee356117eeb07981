# Lays out the folder of a phase-road session: an installation folder of its own (the data and
# an empty "Mirel/"), the milling example's assembly and parts with its CAM document beside it
# as "exemple.Vek", and the script.
file(REMOVE_RECURSE ${DST})
file(MAKE_DIRECTORY ${DST}/Installation/Mirel)
file(COPY ${DATA}/ DESTINATION ${DST}/Installation)
file(GLOB parts ${EXAMPLES}/*.sldprt ${EXAMPLES}/*.SLDASM)
file(COPY ${parts} DESTINATION ${DST})
file(COPY_FILE ${EXAMPLES}/exemple.Vek ${DST}/exemple.Vek)
file(COPY_FILE ${SCRIPT} ${DST}/session.txt)
