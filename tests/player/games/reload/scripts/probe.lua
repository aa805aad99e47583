local M = { count = 0 }
function M.value()
    M.count = M.count + 1
    return "one:" .. M.count
end
return M
