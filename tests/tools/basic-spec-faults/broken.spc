% An operation ended with another name: the reader stops at it.
b = cluster is x, y
    x = proc () returns (int)
	end y
end b
