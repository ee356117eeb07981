# Lays out the folder of the commands' session test: the example assemblies and their parts,
# the turning CAM document beside its assembly as "exemple_tournage.Vek", and the script.
file(REMOVE_RECURSE ${DST})
file(MAKE_DIRECTORY ${DST})
file(GLOB parts ${EXAMPLES}/*.sldprt ${EXAMPLES}/*.SLDASM)
file(COPY ${parts} DESTINATION ${DST})
file(COPY_FILE ${EXAMPLES}/exemple_tournage.Vek ${DST}/exemple_tournage.Vek)
file(COPY_FILE ${SCRIPT} ${DST}/session.txt)
