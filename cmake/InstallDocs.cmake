# Documents installed as Debian ships them: compressed by gzip -9n (no name, no time stamp), and
# configured for the prefix they are installed to. `cmake --install --prefix /usr` and cpack (which
# installs to /usr) then get a man page naming /usr/share/..., whatever prefix the build was
# configured with.

# Installs template (an @VAR@ file such as quilbex.1.in) as man page in section, configured at
# install time. Besides the variables set when this is called, the template may use
# CMAKE_INSTALL_FULL_<dir> for BINDIR, DATADIR, MANDIR and DOCDIR: the installing prefix's paths.
function(quilbex_install_man_page template section)
    get_filename_component(template ${template} ABSOLUTE)
    get_filename_component(page ${template} NAME_WLE)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/install-${page}.cmake)
    set(values "")
    foreach(var PROJECT_VERSION PROJECT_HOMEPAGE_URL QUILBEX_RELEASE_DATE QUILBEX_APP_ID)
        string(APPEND values "set(${var} [==[${${var}}]==])\n")
    endforeach()
    foreach(dir BINDIR DATADIR MANDIR DOCDIR)
        string(APPEND values "set(dir_${dir} [==[${CMAKE_INSTALL_${dir}}]==])\n")
    endforeach()
    file(WRITE ${script} "${values}"
        "foreach(dir BINDIR DATADIR MANDIR DOCDIR)\n"
        "    if(IS_ABSOLUTE \"\${dir_\${dir}}\")\n"
        "        set(CMAKE_INSTALL_FULL_\${dir} \"\${dir_\${dir}}\")\n"
        "    else()\n"
        "        set(CMAKE_INSTALL_FULL_\${dir} \"\${CMAKE_INSTALL_PREFIX}/\${dir_\${dir}}\")\n"
        "    endif()\n"
        "endforeach()\n"
        # A folder of its own per installation: cpack and cmake --install may run at once.
        "string(RANDOM LENGTH 16 run)\n"
        "set(work [==[${CMAKE_CURRENT_BINARY_DIR}/installing-]==])\n"
        "string(APPEND work \${run})\n"
        "configure_file([==[${template}]==] \"\${work}/${page}\" @ONLY)\n"
        "execute_process(COMMAND gzip -9nf \"\${work}/${page}\" COMMAND_ERROR_IS_FATAL ANY)\n"
        "file(INSTALL \"\${work}/${page}.gz\" DESTINATION \"\${CMAKE_INSTALL_FULL_MANDIR}/man${section}\")\n"
        "file(REMOVE_RECURSE \"\${work}\")\n")
    install(SCRIPT ${script})
endfunction()

# Installs file compressed as name.gz into destination (relative to the prefix).
function(quilbex_install_gzipped file destination)
    get_filename_component(file ${file} ABSOLUTE)
    get_filename_component(name ${file} NAME)
    install(CODE "
        string(RANDOM LENGTH 16 run)
        set(work [==[${CMAKE_CURRENT_BINARY_DIR}/installing-]==])
        string(APPEND work \${run})
        configure_file([==[${file}]==] \"\${work}/${name}\" COPYONLY)
        execute_process(COMMAND gzip -9nf \"\${work}/${name}\" COMMAND_ERROR_IS_FATAL ANY)
        file(INSTALL \"\${work}/${name}.gz\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${destination}\")
        file(REMOVE_RECURSE \"\${work}\")
    ")
endfunction()
