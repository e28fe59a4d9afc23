# The resource compiler writes the modification time of every file it builds in, and a clone's
# files carry the time of the clone, so two clones would build two programs. Every resource
# carries the release's day instead: rcc takes QT_RCC_SOURCE_DATE_OVERRIDE from its environment,
# or SOURCE_DATE_EPOCH where a distribution's build sets it. Every custom command of the build
# runs with it, the resource compiler's among them.

# Days since 1970-01-01 of a proleptic Gregorian date, as in Howard Hinnant's days_from_civil.
string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" release_day "${JUSTICE_RELEASE_DATE}")
if(NOT release_day)
    message(FATAL_ERROR "JUSTICE_RELEASE_DATE is not a date of the form YYYY-MM-DD: ${JUSTICE_RELEASE_DATE}")
endif()
math(EXPR release_month "${CMAKE_MATCH_2}")
math(EXPR release_day "${CMAKE_MATCH_3}")
if(release_month GREATER 2)
    math(EXPR release_year "${CMAKE_MATCH_1}")
    math(EXPR release_month_from_march "${release_month} - 3")
else()
    math(EXPR release_year "${CMAKE_MATCH_1} - 1")
    math(EXPR release_month_from_march "${release_month} + 9")
endif()
math(EXPR release_era "${release_year} / 400")
math(EXPR release_year_of_era "${release_year} - ${release_era} * 400")
math(EXPR release_day_of_year "(153 * ${release_month_from_march} + 2) / 5 + ${release_day} - 1")
math(EXPR release_day_of_era "${release_year_of_era} * 365 + ${release_year_of_era} / 4 - ${release_year_of_era} / 100 + ${release_day_of_year}")
math(EXPR JUSTICE_RELEASE_EPOCH "(${release_era} * 146097 + ${release_day_of_era} - 719468) * 86400")

set_property(DIRECTORY PROPERTY RULE_LAUNCH_CUSTOM
    "\"${CMAKE_COMMAND}\" -E env QT_RCC_SOURCE_DATE_OVERRIDE=${JUSTICE_RELEASE_EPOCH}")
