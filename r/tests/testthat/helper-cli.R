# brindle-cli, when the environment names it (scripts/r-package names the default build's).
cli_path <- function() {
  path <- Sys.getenv("BRINDLE_CLI")
  if (!nzchar(path) || !file.exists(path)) {
    skip("brindle-cli is not built here; set BRINDLE_CLI to its path to compare with it")
  }
  path
}

# brindle-cli's CSV for these arguments, every field as its text.
run_cli <- function(arguments) {
  lines <- system2(cli_path(), shQuote(arguments), stdout = TRUE, stderr = FALSE)
  utils::read.csv(text = lines, colClasses = "character", check.names = FALSE, na.strings = character())
}

# Every result column of ours against brindle-cli's text of it: the same double, NA for an empty field.
# Numbers are compared as brindle-cli's shortest texts, which name one double each; R's own reading of a
# decimal can be a bit off (as.double("1.590774940764348") is 1.5907749407643479).
expect_same_as_cli <- function(ours, cli, columns) {
  expect_equal(nrow(ours), nrow(cli))
  for (column in columns) {
    theirs <- cli[[column]]
    if (is.character(ours[[column]])) {
      expected <- ifelse(nzchar(theirs), theirs, NA_character_)
      expect_identical(ours[[column]], expected, label = column)
    } else {
      expected <- ifelse(nzchar(theirs), theirs, NA_character_)
      expect_identical(brindle:::shortest_decimals(ours[[column]]), expected, label = column)
    }
  }
}

result_columns <- function(frame, from) names(frame)[match(from, names(frame)):ncol(frame)]
