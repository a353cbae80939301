# The summary table of a control sample: each variable's name, mean and SD, the correlations and n, as
# the summary file holds them.

summary_table <- function(data) {
  data <- as.data.frame(data)
  numeric <- vapply(data, function(column) is.numeric(column) && !is.object(column), TRUE)
  if (!all(numeric)) {
    stop("every column must hold control scores (numbers); '", names(data)[!numeric][1L], "' does not",
         call. = FALSE)
  }
  complete <- data[complete.cases(data), , drop = FALSE]
  if (nrow(complete) < 3L) {
    stop("the summary needs at least three controls with every score given; there are ", nrow(complete),
         call. = FALSE)
  }
  correlations <- cor(complete)
  table <- data.frame(variable = names(complete), mean = colMeans(complete),
                      sd = vapply(complete, sd, 0), row.names = NULL)
  table <- cbind(table, as.data.frame(correlations, row.names = NULL, optional = TRUE))
  table$n <- nrow(complete)
  rownames(table) <- NULL
  table
}

read_summary <- function(path) {
  if (!is.character(path) || length(path) != 1L || is.na(path)) stop("path must be one file's path", call. = FALSE)
  read <- .Call(`_brindle_read_summary`, path.expand(path))
  if (!is.null(read$problem)) stop("summary file '", path, "': ", read$problem, call. = FALSE)
  list2DF(read$summary)
}

write_summary <- function(summary, path) {
  if (!is.data.frame(summary)) stop("summary must be a data frame in the summary file's layout", call. = FALSE)
  if (!is.character(path) || length(path) != 1L || is.na(path)) stop("path must be one file's path", call. = FALSE)
  written <- .Call(`_brindle_write_summary`, names(summary), lapply(summary, as_cells), path.expand(path))
  if (!is.null(written$problem)) stop("summary file '", path, "' not written: ", written$problem, call. = FALSE)
  invisible(path)
}
