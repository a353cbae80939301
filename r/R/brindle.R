# The analyses, vectorised over cases. Every case goes through the same C++ core as brindle-cli's batch:
# numbers are handed over as the shortest decimals that read back as the same doubles, texts (character
# and factor columns, as read.csv gives them) as they are, a missing value as an empty field.

limit_names <- c("two-sided", "lower", "upper")

check_limits <- function(limits) {
  if (!is.character(limits) || length(limits) == 0L) {
    stop("limits must be \"two-sided\", \"lower\" or \"upper\"", call. = FALSE)
  }
  bad <- is.na(limits) | !(tolower(trimws(limits)) %in% limit_names)
  if (any(bad)) {
    stop("limits must be \"two-sided\", \"lower\" or \"upper\", not \"", limits[bad][1L], "\"", call. = FALSE)
  }
  limits
}

check_source <- function(source) {
  if (is.null(source)) return(NULL)
  if (!is.character(source) || length(source) != 1L || is.na(source)) {
    stop("source must be one text: where the control sample's statistics were published", call. = FALSE)
  }
  source
}

check_jobs <- function(jobs) {
  if (!is.numeric(jobs) || length(jobs) != 1L || is.na(jobs) || jobs < 1 || jobs != round(jobs)) {
    stop("jobs must be a whole number of threads, 1 or more", call. = FALSE)
  }
  as.integer(jobs)
}

# A column as the binding reads it: numbers, texts or logicals; anything else (a factor, a date) as the
# texts R prints for it.
as_cells <- function(column) {
  if (is.factor(column)) return(as.character(column))
  if (is.numeric(column) && !is.object(column)) return(column)
  if (is.logical(column) || is.character(column)) return(unclass(column))
  as.character(column)
}

# The arguments recycled to one length, as R recycles: a length-one argument to every case; any other
# length must be the cases' number.
recycled <- function(arguments) {
  lengths <- vapply(arguments, length, 0L)
  count <- if (any(lengths == 0L)) 0L else max(lengths)
  bad <- !(lengths %in% c(1L, count))
  if (any(bad)) {
    stop("every argument must have length 1 or the same length as the others: ",
         paste0(names(arguments), " has ", lengths, collapse = ", "), call. = FALSE)
  }
  for (name in names(arguments)) {
    if (!is.atomic(arguments[[name]])) stop(name, " must be a vector of numbers", call. = FALSE)
    arguments[[name]] <- rep_len(as_cells(arguments[[name]]), count)
  }
  list2DF(arguments, nrow = count)
}

warn_rows <- function(warnings) {
  if (length(warnings) == 0L) return(invisible())
  shown <- warnings[seq_len(min(5L, length(warnings)))]
  more <- length(warnings) - length(shown)
  warning(paste(c(shown, if (more > 0L) paste("and", more, "more")), collapse = "\n"), call. = FALSE)
}

result_frame <- function(parts, count, attributes = list()) {
  frame <- list2DF(parts, nrow = count)
  for (name in names(attributes)) attr(frame, name) <- attributes[[name]]
  class(frame) <- c("brindle_result", "data.frame")
  frame
}

# The leading columns a table keeps of its input: the carried ones as they were, then the id.
kept_columns <- function(data, table) {
  parts <- as.list(data)[table$carried]
  if (table$id > 0L) parts$id <- data[[table$id]]
  parts
}

run_bivariate <- function(data, source, jobs) {
  table <- .Call(`_brindle_bivariate_table`, names(data), lapply(data, as_cells), "two-sided", source, jobs)
  if (!is.null(table$problem)) stop(table$problem, call. = FALSE)
  warn_rows(table$warnings)
  parts <- c(kept_columns(data, table), table$inputs, list(limits = table$limits))
  if (!is.null(source)) parts$source <- rep_len(source, nrow(data))
  result_frame(c(parts, table$results, list(error = table$error)), nrow(data))
}

brindle <- function(mean_x, sd_x, mean_y, sd_y, r, n, x, y, limits = "two-sided", source = NULL) {
  cases <- recycled(list(mean_x = mean_x, sd_x = sd_x, mean_y = mean_y, sd_y = sd_y, r = r, n = n, x = x, y = y,
                         limits = check_limits(limits)))
  run_bivariate(cases, check_source(source), 1L)
}

brindle_t <- function(mean_x, sd_x, mean_y, sd_y, t, n, x, y, limits = "two-sided", source = NULL) {
  cases <- recycled(list(mean_x = mean_x, sd_x = sd_x, mean_y = mean_y, sd_y = sd_y, t = t, n = n, x = x, y = y,
                         limits = check_limits(limits)))
  run_bivariate(cases, check_source(source), 1L)
}

brindle_batch <- function(data, jobs = 1) {
  if (!is.data.frame(data)) stop("data must be a data frame of cases, one per row", call. = FALSE)
  run_bivariate(data, NULL, check_jobs(jobs))
}

brindle_m <- function(summary, scores, n = NULL, criterion = NULL, limits = "two-sided") {
  if (is.character(summary) && length(summary) == 1L) summary <- read_summary(summary)
  if (!is.data.frame(summary)) {
    stop("summary must be a data frame in the summary file's layout, or the path of a summary file", call. = FALSE)
  }
  if (!is.data.frame(scores)) {
    stop("scores must be a data frame with a column for each variable, one individual per row", call. = FALSE)
  }
  if (!is.null(n) && (!is.numeric(n) || length(n) != 1L || is.na(n))) {
    stop("n must be one number: the control sample's size", call. = FALSE)
  }
  if (!is.null(criterion) && (!is.character(criterion) || length(criterion) != 1L || is.na(criterion))) {
    stop("criterion must be the name of one variable of the summary", call. = FALSE)
  }
  limits <- check_limits(limits)
  if (length(limits) != 1L) stop("limits must be one choice; give each individual's in a limits column of scores",
                                 call. = FALSE)
  given_source <- if ("source" %in% names(summary)) Filter(nzchar, as.character(summary$source)) else character()
  if (length(given_source) && any(tolower(trimws(names(scores))) == "source")) {
    stop("scores has a column 'source', and the summary gives the source of its statistics; rename that column",
         call. = FALSE)
  }
  table <- .Call(`_brindle_multiple_table`, names(summary), lapply(summary, as_cells), criterion,
                 if (is.null(n)) NULL else as.double(n), names(scores), lapply(scores, as_cells), limits, NULL, 1L)
  if (!is.null(table$problem)) stop(table$problem, call. = FALSE)
  warn_rows(table$warnings)
  parts <- c(kept_columns(scores, table), table$scores, list(limits = table$limits))
  if (nzchar(table$source)) parts$source <- rep_len(table$source, nrow(scores))
  parts <- c(parts, table$results, list(caution = table$caution, error = table$error))
  result_frame(parts, nrow(scores), list(summary = list2DF(table$summary), variables = names(table$scores)))
}

# Each number as the shortest decimal that reads back as it, as brindle-cli writes numbers.
shortest_decimals <- function(values) .Call(`_brindle_shortest_decimals`, as.double(values))
