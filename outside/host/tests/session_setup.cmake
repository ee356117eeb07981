# Lays out the folder of the session test: the example assemblies and their parts, the milling
# CAM document beside its assembly as "exemple.Vek", and the script.
file(REMOVE_RECURSE ${DST})
file(MAKE_DIRECTORY ${DST})
file(GLOB parts ${EXAMPLES}/*.sldprt ${EXAMPLES}/*.SLDASM)
file(COPY ${parts} DESTINATION ${DST})
file(COPY_FILE ${EXAMPLES}/exemple.Vek ${DST}/exemple.Vek)
file(COPY_FILE ${SCRIPT} ${DST}/session.txt)
