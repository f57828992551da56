# The layout and printing tests run once with the machine's fonts and once
# more under each font set below (name|folder,folder...), each a fontconfig
# file that holds DejaVu and at most one family a desktop brings
# (scripts/deps.sh installs them).
# A window or printout that holds only with one font's metrics goes red.
set(TQ612_FONT_SET_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/FontSet.conf.in)
set(dejavu /usr/share/fonts/truetype/dejavu)
set(TQ612_FONT_SETS
  "DejaVu|${dejavu}"
  "URW|${dejavu},/usr/share/fonts/opentype/urw-base35"
  "Liberation|${dejavu},/usr/share/fonts/truetype/liberation2"
  "Noto|${dejavu},/usr/share/fonts/truetype/noto")

# Registers `command` (a test program and its arguments) as the test
# FontSet.<set>.<name> under every font set, with `environment` besides.
function(tq612_add_font_set_tests name environment)
  foreach(entry ${TQ612_FONT_SETS})
    string(REPLACE "|" ";" parts "${entry}")
    string(REPLACE "," ";" parts "${parts}")
    list(GET parts 0 set)
    list(SUBLIST parts 1 -1 dirs)
    set(FONT_DIRS "")
    foreach(dir ${dirs})
      if(NOT EXISTS ${dir})
        message(WARNING "${dir} is missing: the ${set} font set lacks its fonts (scripts/deps.sh installs them)")
      endif()
      string(APPEND FONT_DIRS "  <dir>${dir}</dir>\n")
    endforeach()
    set(conf ${CMAKE_CURRENT_BINARY_DIR}/fonts/${set}.conf)
    configure_file(${TQ612_FONT_SET_TEMPLATE} ${conf} @ONLY)
    set(variables QT_QPA_PLATFORM=offscreen FONTCONFIG_FILE=${conf})
    if(environment)
      list(APPEND variables ${environment})
    endif()
    add_test(NAME FontSet.${set}.${name} COMMAND ${ARGN})
    set_tests_properties(FontSet.${set}.${name} PROPERTIES ENVIRONMENT "${variables}" TIMEOUT 300)
  endforeach()
endfunction()
