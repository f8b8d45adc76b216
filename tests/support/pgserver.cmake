# The suite's throw-away PostgreSQL server: the test pgserver_start brings it
# up before the first test that needs it, pgserver_stop takes it down after
# the last one, whether the tests passed or not. A test that needs it calls
# dravolin_use_pgserver(<test>); tests/support/PgServer.h reads how to reach
# it. Included from tests/, so that tests of every folder there can use it.
find_program(DRAVOLIN_PG_CTL pg_ctl HINTS /usr/lib/postgresql/15/bin NO_DEFAULT_PATH)
if(NOT DRAVOLIN_PG_CTL)
  message(FATAL_ERROR "The PostgreSQL 15 server programs are missing: run scripts/install-deps")
endif()
get_filename_component(DRAVOLIN_PG_BINDIR ${DRAVOLIN_PG_CTL} DIRECTORY)

set(DRAVOLIN_PGSERVER_STATE ${CMAKE_BINARY_DIR}/pgserver)
foreach(step start stop)
  add_test(NAME pgserver_${step}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/pgserver ${step} ${DRAVOLIN_PGSERVER_STATE})
  set_tests_properties(pgserver_${step} PROPERTIES
    LABELS postgres
    ENVIRONMENT "PG_BINDIR=${DRAVOLIN_PG_BINDIR}"
    TIMEOUT 120)
endforeach()
set_tests_properties(pgserver_start PROPERTIES FIXTURES_SETUP pgserver)
set_tests_properties(pgserver_stop PROPERTIES FIXTURES_CLEANUP pgserver)

add_library(dravolin_pgtest INTERFACE)
target_include_directories(dravolin_pgtest INTERFACE ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(dravolin_pgtest INTERFACE PkgConfig::LIBPQ Qt6::Core)

# Runs TEST with the server up. libpq's own defaults from the developer's
# environment (a PGHOST, a PGPASSWORD, ~/.pgpass) must not reach the tests;
# services resolve against the suite's own service file.
function(dravolin_use_pgserver test)
  set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED pgserver)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
    "DRAVOLIN_PGSERVER_FACTS=set:${DRAVOLIN_PGSERVER_STATE}/server.env"
    "DRAVOLIN_PGSERVER_SCRIPT=set:${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pgserver"
    "DRAVOLIN_PGSERVER_STATE=set:${DRAVOLIN_PGSERVER_STATE}"
    "PG_BINDIR=set:${DRAVOLIN_PG_BINDIR}"
    "PGSERVICEFILE=set:${DRAVOLIN_PGSERVER_STATE}/pg_service.conf"
    "PGPASSFILE=set:${DRAVOLIN_PGSERVER_STATE}/no-pgpass"
    "PGHOST=unset:" "PGHOSTADDR=unset:" "PGPORT=unset:" "PGUSER=unset:" "PGPASSWORD=unset:"
    "PGDATABASE=unset:" "PGSERVICE=unset:")
endfunction()
